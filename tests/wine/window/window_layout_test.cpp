// The main window in every state it can be in, at the DPI the prefix gives (96, 144 or 192,
// one run each) and after Windows moves it to a monitor of another DPI: every caption, the
// status and the hint get the room their text needs, nothing is drawn over anything else,
// and the window is on the screen.
#include "LayoutCheck.h"
#include "StandIns.h"

#include "ComMainForm.h"
#include "SettingsRecord.h"
#include "StatusArea.h"
#include "UiFont.h"
#include "Win32CommDevice.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <oleacc.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

std::string Joined(const std::vector<std::string> &faults)
{
    std::string text;
    for (const std::string &f : faults)
        text += f + "\n";
    return text;
}

class WindowLayoutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The port the test's rule maps to the simulated node, where there is one.
        wchar_t name[16] = L"";
        if (GetEnvironmentVariableW(L"ORVANE_OPEN_PORT", name, 16) > 0)
            openPort = WideText::ToUtf8(name);
        Make(std::make_unique<NoSuchPortDevice>());
    }

    // The window over a port on this device.
    void Make(std::unique_ptr<SerialDevice> device)
    {
        form.reset();
        port = std::make_unique<TComPort>(std::move(device), cutLines, store);
        form = std::make_unique<TfrmMain>(GetModuleHandleW(nullptr), *port, [] { return std::vector<PortListing>{}; });
        ShowWindow(form->Handle(), SW_SHOWNORMAL);
        Settle();
        AwaitStartCompleted();
    }

    // Once painted, the window completes its start by itself (its timer): the status is made
    // a live region then, COM started by the region.
    void AwaitStartCompleted()
    {
        const DWORD until = GetTickCount() + 5000;
        while (form->Status().Live().LiveSettingResult() == E_FAIL && GetTickCount() < until) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            Settle();
        }
    }

    void TearDown() override
    {
        form.reset();
        port.reset();
        Settle();
    }

    HWND Item(int id) const { return GetDlgItem(form->Handle(), id); }
    HWND StatusText() const { return form->Status().TextLabel(); }

    // The window as Windows redraws it after moving it to a monitor of this DPI.
    void MoveToDpi(UINT dpi)
    {
        RECT now;
        GetWindowRect(form->Handle(), &now);
        SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), LPARAM(&now));
        Settle();
    }

    std::string openPort;
    MemoryStore store;
    NoCutLines cutLines;
    std::unique_ptr<TComPort> port;
    std::unique_ptr<TfrmMain> form;
};

// Every state with the port closed (the open ones follow, on a serial line): each
// reached the way the user reaches it where a port that does not exist allows.
struct State {
    const char *name;
    std::function<void(TfrmMain &, MemoryStore &)> enter;
    const char *status; // shown whole
    bool hint;
};

TComSettings StoredPort(const std::string &port, int flowControl = fcNone)
{
    TComSettings s;
    s.Port = port;
    Settings::SetChoiceIndex(s, Settings::Choice::FlowControl, flowControl);
    return s;
}

const State States[] = {
    {"idle", [](TfrmMain &, MemoryStore &) {}, "", false},
    {"no port chosen",
     [](TfrmMain &f, MemoryStore &s) {
         s.Store({}, {}, StoredPort(""));
         f.OpenClick();
     },
     "Error: Unable to open com port (win error code: 2)", true},
    {"no such port",
     [](TfrmMain &f, MemoryStore &s) {
         s.Store({}, {}, StoredPort("COM199"));
         f.OpenClick();
     },
     "Error: Unable to open com port (win error code: 2)", true},
    // Wine never refuses a second open of a port: the error it would give is shown as is.
    {"port in use", [](TfrmMain &f, MemoryStore &) { f.showPortError(EComPort("Unable to open com port", 5)); },
     "Error: Unable to open com port (win error code: 5)", true},
    {"open failed", [](TfrmMain &f, MemoryStore &) { f.setStatus(L"Error happened during opening the port, check settings"); },
     "Error happened during opening the port, check settings", false},
    {"write timed out", [](TfrmMain &f, MemoryStore &) { f.setStatus(L"Error: Write timed out (9 of 10 bytes written)"); },
     "Error: Write timed out (9 of 10 bytes written)", false},
    {"bad value", [](TfrmMain &f, MemoryStore &) { f.setStatus(L"Error: '12x' is not a valid integer value"); },
     "Error: '12x' is not a valid integer value", false},
    {"store failed", [](TfrmMain &f, MemoryStore &) { f.setStatus(L"Error: Failed to load settings"); },
     "Error: Failed to load settings", false},
};

TEST_F(WindowLayoutTest, EveryStateLaysOutWholeAtEveryDpi)
{
    const UINT startDpi = UiFont::DpiOf(form->Handle());
    for (const UINT dpi : {startDpi, 96u, 144u, 192u, startDpi}) {
        MoveToDpi(dpi);
        for (const State &state : States) {
            SCOPED_TRACE(std::string(state.name) + " at " + std::to_string(dpi) + " dpi");
            form->setStatus(L"");
            state.enter(*form, store);
            Settle();
            EXPECT_EQ(Joined(LayoutFaults(form->Handle(), dpi)), "");
            EXPECT_EQ(ShownText(StatusText()), state.status) << "the status is whole";
            EXPECT_EQ(IsWindowVisible(Item(TfrmMain::IdHint)) != FALSE, state.hint);
        }
    }
}

// The port open, with each kind of flow control and the longest statuses: the connection
// part takes its room without cutting the status.
struct OpenState {
    const char *name;
    int flowControl;
    const wchar_t *status; // after opening; nullptr: as opening leaves it
    const char *shown;
    const char *line; // the connection part's end
};

const OpenState OpenStates[] = {
    {"open", fcNone, nullptr, "Port opened well", " 8N1"},
    {"open, flow control on", fcSoftware, nullptr, "Port opened well", " 8N1 XON/XOFF"},
    {"write timed out under flow control", fcSoftware, L"Error: Write timed out (9 of 10 bytes written)",
     "Error: Write timed out (9 of 10 bytes written)", " 8N1 XON/XOFF"},
    {"bad value under hardware flow control", fcHardware, L"Error: '12x' is not a valid integer value",
     "Error: '12x' is not a valid integer value", " 8N1 RTS/CTS"},
    {"store failed while open", fcHardware, L"Error: Failed to store settings", "Error: Failed to store settings",
     " 8N1 RTS/CTS"},
};

TEST_F(WindowLayoutTest, EveryOpenStateLaysOutWholeAtEveryDpi)
{
    if (openPort.empty())
        GTEST_SKIP() << "no port to open (ORVANE_OPEN_PORT): run under node-sim-run";
    Make(std::make_unique<Win32CommDevice>()); // the platform's device
    const UINT startDpi = UiFont::DpiOf(form->Handle());
    for (const UINT dpi : {startDpi, 96u, 144u, 192u, startDpi}) {
        MoveToDpi(dpi);
        for (const OpenState &state : OpenStates) {
            SCOPED_TRACE(std::string(state.name) + " at " + std::to_string(dpi) + " dpi");
            port->Close();
            store.Store({}, {}, StoredPort(openPort, state.flowControl));
            form->OpenClick();
            ASSERT_TRUE(port->Connected()) << ShownText(StatusText());
            if (state.status)
                form->setStatus(state.status);
            Settle();
            EXPECT_EQ(Joined(LayoutFaults(form->Handle(), dpi)), "");
            EXPECT_EQ(ShownText(StatusText()), state.shown) << "the status is whole";
            const HWND connection = form->Status().ConnectionLabel();
            EXPECT_TRUE(IsWindowVisible(connection));
            const std::string line = ShownText(connection), end = state.line;
            EXPECT_TRUE(line.starts_with(openPort + " \xC2\xB7 ") && line.ends_with(end)) << line;
        }
    }
    port->Close();
}

TEST_F(WindowLayoutTest, TheFontFollowsTheDpi)
{
    MoveToDpi(96);
    RECT small;
    GetWindowRect(Item(TfrmMain::IdSend), &small);
    MoveToDpi(192);
    RECT large;
    GetWindowRect(Item(TfrmMain::IdSend), &large);
    // Twice the DPI: about twice the size, as the text is (fonts do not scale exactly).
    EXPECT_GE(large.bottom - large.top, 17 * (small.bottom - small.top) / 10);
    EXPECT_GE(large.right - large.left, 17 * (small.right - small.left) / 10);
}

TEST_F(WindowLayoutTest, OpensOnTheScreenWithItsTitle)
{
    EXPECT_EQ(Joined(LayoutFaults(form->Handle(), UiFont::DpiOf(form->Handle()))), "");
    wchar_t title[64] = L"";
    GetWindowTextW(form->Handle(), title, 64);
    EXPECT_STREQ(title, L"Orvane motor control software");
    EXPECT_FALSE(IsWindowEnabled(Item(TfrmMain::IdSend))) << "Send waits for an open port";
}

// What a screen reader asks the system for: each field's name, from the label made before it.
std::wstring AccessibleName(HWND control)
{
    IAccessible *accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, DWORD(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void **>(&accessible))))
        return L"(no accessible object)";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT result = accessible->get_accName(self, &name);
    std::wstring text = SUCCEEDED(result) && name ? std::wstring(name) : L"(no name)";
    SysFreeString(name);
    accessible->Release();
    return text;
}

TEST_F(WindowLayoutTest, ScreenReadersNameEveryFieldByItsLabel)
{
    for (const auto &[control, name] : {std::pair{Item(TfrmMain::IdAddress), L"Node Address"},
                                        std::pair{Item(TfrmMain::IdSend), L"Send"},
                                        std::pair{Item(TfrmMain::IdFirstCommand), L"Parameter"}}) {
        SCOPED_TRACE(GetDlgCtrlID(control));
        EXPECT_EQ(AccessibleName(control), name);
    }
    // Windows names a combo box by the label made right before it; Wine's oleacc gives a
    // combo box its text as its name instead, so here the order is what is checked.
    const HWND before = GetWindow(Item(TfrmMain::IdValues), GW_HWNDPREV);
    wchar_t label[32] = L"";
    GetClassNameW(before, label, 32);
    EXPECT_STREQ(label, L"Static");
    GetWindowTextW(before, label, 32);
    EXPECT_STREQ(label, L"Value");
    // The status is marked a live region; Wine's accessibility services do not implement
    // the property (E_NOTIMPL), so under Wine nothing is heard, which this records.
    const HRESULT live = form->Status().Live().LiveSettingResult();
    EXPECT_TRUE(live == S_OK || live == E_NOTIMPL) << std::hex << live;
    RecordProperty("live_region_result", live == S_OK ? "S_OK" : "E_NOTIMPL");
    std::printf("marking the status a live region returned %s\n", live == S_OK ? "S_OK" : "E_NOTIMPL");
}

} // namespace
