// A Send costs the same however many values the list holds: the window at 1,000, 10,000 and
// 100,000 values, each Send timed whole (the history, the write on a closed port, the status
// laid out). The figures are printed; the list the window scanned before, row by row with two
// messages each, is timed beside them for comparison.
#include "LayoutCheck.h"
#include "StandIns.h"

#include "ComMainForm.h"
#include "MainWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The median of a few Sends of new values, in milliseconds.
double MedianSend(TfrmMain &form, HWND values, int round)
{
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        SetWindowTextW(values, std::to_wstring(-(round * 10 + i)).c_str()); // numbers not yet held
        const auto start = Clock::now();
        form.btnSendClick();
        times.push_back(Milliseconds(Clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// What each Send cost before: every row read back to compare.
double OldScan(HWND values, const std::wstring &text)
{
    const auto start = Clock::now();
    const LRESULT count = SendMessageW(values, CB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        std::wstring item(size_t(SendMessageW(values, CB_GETLBTEXTLEN, WPARAM(row), 0)) + 1, L'\0');
        item.resize(size_t(SendMessageW(values, CB_GETLBTEXT, WPARAM(row), LPARAM(item.data()))));
        if (item == text)
            break;
    }
    return Milliseconds(Clock::now() - start);
}

TEST(ValueHistory, ASendCostsTheSameAtAHundredThousandValues)
{
    MemoryStore store;
    NoCutLines cutLines;
    TComPort port(std::make_unique<NoSuchPortDevice>(), cutLines, store);
    TfrmMain form(GetModuleHandleW(nullptr), port, [] { return std::vector<PortListing>{}; });
    ShowWindow(form.Handle(), SW_SHOWNORMAL);
    Settle();
    const HWND values = GetDlgItem(form.Handle(), TfrmMain::IdValues);

    std::vector<double> sends;
    int held = 1; // "0"
    for (const int size : {1000, 10000, 100000}) {
        for (; held < size; ++held)
            form.Behaviour().AddValueToHistory(std::to_string(held));
        sends.push_back(MedianSend(form, values, size));
        held += 7;
        ASSERT_EQ(SendMessageW(values, CB_GETCOUNT, 0, 0), held);
        std::printf("history %6d values: a Send %.2f ms (median of 7); the old scan alone %.2f ms\n", size,
                    sends.back(), OldScan(values, L"not there"));
    }
    // Flat, with room for a loaded machine: ten times the values cost no more than a few
    // times as much, as a scan would.
    EXPECT_LT(sends[2], 3 * sends[0] + 5.0) << "a Send at 100,000 values against one at 1,000";
}

} // namespace
