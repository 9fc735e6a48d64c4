// The Win32 setup dialog over the system's port list (the prefix's SERIALCOMM, where the test
// registers ports as serial drivers do): the rows it draws, in the core's order, and the
// stored port arriving while the dialog is open. The dialog runs modal on this thread, as the
// window runs it; a second thread works it through its controls' messages.
#include "RegisteredPorts.h"
#include "SetupDialog.h"
#include "SystemPortList.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int PortBoxId = 201;

std::string textOf(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, int(std::size(text)));
    return WideText::ToUtf8(text);
}

std::vector<std::string> rowsOf(HWND box)
{
    std::vector<std::string> rows;
    const LRESULT count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        SendMessageW(box, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        rows.push_back(WideText::ToUtf8(text));
    }
    return rows;
}

long at(const std::vector<std::string> &rows, const std::string &text)
{
    const auto found = std::find(rows.begin(), rows.end(), text);
    return found == rows.end() ? -1 : long(found - rows.begin());
}

// Runs the dialog over the system's list with `current`, while `drive` works it from another
// thread once it shows; what OK chose, or nothing on Cancel.
std::optional<TComSettings> runDialog(const TComSettings &current, const std::function<void(HWND dialog)> &drive)
{
    const HWND owner = CreateWindowExW(0, L"STATIC", L"setup dialog test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    std::thread driver([&] {
        HWND dialog = nullptr;
        for (int i = 0; i < 500 && !(dialog && IsWindowVisible(dialog)); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            dialog = FindWindowW(L"#32770", L"Setup");
        }
        if (!dialog) {
            ADD_FAILURE() << "the setup dialog did not show";
            return;
        }
        drive(dialog);
    });
    TComSettings chosen;
    const bool ok = RunSetupDialog(owner, current, SystemPortList, chosen);
    driver.join();
    DestroyWindow(owner);
    return ok ? std::optional<TComSettings>(chosen) : std::nullopt;
}

void pressOk(HWND dialog)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
}

// Stored COM49 is unplugged: the box shows it marked, sorted in among the others as on Linux.
// The adapter arrives, the list drops down and is read again: the box holds COM49 and OK
// stores COM49, never the row's old text "COM49 (not present)".
TEST(SetupDialog, TheArrivingStoredPortIsStoredByName)
{
    RegisteredPorts ports({{"\\Device\\OrvaneSetup0", "COM3"}, {"\\Device\\OrvaneSetup1", "COM60"}});
    TComSettings current;
    current.Port = "COM49";
    std::vector<std::string> before, after;
    std::string shownBefore, shownAfter;
    const std::optional<TComSettings> chosen = runDialog(current, [&](HWND dialog) {
        const HWND box = GetDlgItem(dialog, PortBoxId);
        before = rowsOf(box);
        shownBefore = textOf(box);
        ports.Add("\\Device\\OrvaneSetup2", "COM49"); // the adapter is plugged in
        SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
        SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
        after = rowsOf(box);
        shownAfter = textOf(box);
        pressOk(dialog);
    });

    EXPECT_EQ(shownBefore, "COM49 (not present)");
    EXPECT_EQ(at(before, "COM49"), -1);
    EXPECT_LT(at(before, "COM3"), at(before, "COM49 (not present)")) << "sorted in, not put first";
    EXPECT_LT(at(before, "COM49 (not present)"), at(before, "COM60"));
    std::vector<std::string> sorted = before;
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string &a, const std::string &b) {
        return CompareStringOrdinal(WideText::FromUtf8(a).c_str(), -1, WideText::FromUtf8(b).c_str(), -1, TRUE)
               == CSTR_LESS_THAN;
    });
    EXPECT_EQ(before, sorted) << "every row in the core's order";

    EXPECT_EQ(shownAfter, "COM49");
    EXPECT_EQ(at(after, "COM49 (not present)"), -1);
    EXPECT_LT(at(after, "COM3"), at(after, "COM49"));
    ASSERT_TRUE(chosen.has_value()) << "OK";
    EXPECT_EQ(chosen->Port, "COM49");
}

// Cancel hands nothing back, whatever was chosen meanwhile.
TEST(SetupDialog, CancelChoosesNothing)
{
    TComSettings current;
    current.Port = "COM49";
    const std::optional<TComSettings> chosen = runDialog(current, [](HWND dialog) {
        SetWindowTextW(GetDlgItem(dialog, PortBoxId), L"COM5");
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDCANCEL)));
    });
    EXPECT_FALSE(chosen.has_value());
}

// The same through the X server, as a user meets it: setup_dialog_keys_test.sh finds the
// dialog, registers COM48 while it is open, drops the list down with Alt+Down, closes it with
// Alt+Up and presses Enter. Skipped unless that script runs it.
TEST(SetupDialogByKeys, TheArrivingStoredPortIsStoredByName)
{
    if (!std::getenv("ORVANE_SETUP_BY_KEYS"))
        GTEST_SKIP() << "driven by setup_dialog_keys_test.sh";
    const HWND owner = CreateWindowExW(0, L"STATIC", L"setup dialog test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    TComSettings current;
    current.Port = "COM48";
    TComSettings chosen;
    ASSERT_TRUE(RunSetupDialog(owner, current, SystemPortList, chosen)) << "Enter is OK";
    EXPECT_EQ(chosen.Port, "COM48");
    DestroyWindow(owner);
}

} // namespace
