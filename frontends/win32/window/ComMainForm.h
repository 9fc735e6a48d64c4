#pragma once

#include "ComPort.h"
#include "GuardedEdit.h"
#include "MainLayout.h"
#include "SetupDialog.h"
#include "WindowView.h"

#include <windows.h>

#include <array>
#include <memory>
#include <string>

class DeviceWatch;
class MainWindow;
class SendPresses;
class StatusArea;
class THexEdit;
class UiFont;

// The tool's only window: node address, command and value, the port buttons, Send and the
// status, drawn in Win32. What each action does is the core's MainWindow; the window lays
// out its controls and forwards each event to it. The port is the core's, over the device,
// store and port list of the platform.
class TfrmMain : private WindowView
{
public:
    // The controls' identifiers. Send is IDOK: Enter clicks it from any control.
    enum ControlId {
        IdPortSettings = 101,
        IdStartStop = 102,
        IdAddressLabel = 103,
        IdAddress = 104,
        IdCommandGroup = 105,
        IdValueLabel = 106,
        IdValues = 107,
        IdHint = 108,
        IdStatusBar = 109,
        IdFirstCommand = 110, // then one a command, in the table's order
        IdStatusText = 120,
        IdConnection = 121,
        IdSend = IDOK,
    };

    // Posted to the window, from any thread, when bytes arrived at the port or its device
    // went: the port reads them on the window's thread.
    static constexpr UINT PortArrivalMessage = WM_APP + 1;

    // devices: where a lost adapter is waited for, to be reopened when it is back (nullptr:
    // a lost port stays closed until the port button); it outlives the window and is made
    // on its thread, whose messages it is told by.
    TfrmMain(HINSTANCE instance, TComPort &port, PortLister listPorts, DeviceWatch *devices = nullptr);
    ~TfrmMain();
    TfrmMain(const TfrmMain &) = delete;
    TfrmMain &operator=(const TfrmMain &) = delete;

    HWND Handle() const { return m_window; }

    // What the first paint does not need, made after it (the window asks itself once nothing
    // is left to paint): the tool tips, and the status made a live region for the screen
    // readers. Done once; a test that shows the window without its message loop calls it.
    void CompleteStart();

    // The window's keys, before the message is dispatched: the dropped presses of Send,
    // the accelerators, then the dialog keys (Tab, arrows, Enter). True when it was taken.
    bool PreTranslate(MSG &msg);

    // Row of the checked command, -1 when none is.
    int CommandIndex() const;
    const StatusArea &Status() const { return *m_status; }
    const THexEdit &Address() const { return *niAddress; }

    void OpenClick();
    void btnSettingsClick();
    void btnSendClick();

    // The status as Send and the port button report it, and a port error with its hint,
    // for tests that bring the window to a state.
    void setStatus(const std::wstring &text);
    void showPortError(const EComPort &error);
    MainWindow &Behaviour() { return *m_behaviour; }

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createComponents();
    void createTips();
    HWND control(const wchar_t *cls, const wchar_t *text, DWORD style, int id, const RECT &at, DWORD exStyle = 0);
    void applyFont(UINT dpi);
    MainLayout::Needs layoutNeeds() const;
    void relayout();
    void place(const MainLayout &layout);
    void placeStatus(const MainLayout &layout);
    void placeAtStart();
    bool valueListKey(const MSG &msg);
    void followCommandFocus();
    void paintPanels(HDC dc) const;

    // WindowView: what the behaviour shows and asks.
    void ShowTitle(const std::string &title) override;
    void ShowPortCaption(const std::string &caption) override;
    void EnableSend(bool enabled) override;
    void ShowStatus(const std::string &status, const std::string &hint) override;
    void ShowHint(const std::string &hint) override;
    void ShowConnection(const std::string &shown, const std::string &whole) override;
    std::string ValueText() const override;
    void SetValueText(const std::string &text) override;
    void AppendValue(const std::string &text) override;
    uint32_t AddressValue() const override;
    void SetAddressValue(uint32_t value) override;
    int CheckedCommand() const override;
    void CheckCommand(int row) override;
    std::optional<TComSettings> RunSetupDialog(const TComSettings &current) override;
    void ShowInformation(const std::string &text) override;
    void ShowError(const std::string &text) override;
    void RunBlocking(const std::function<void()> &write) override;

    HINSTANCE m_instance;
    TComPort &m_port;
    PortLister m_listPorts;
    HWND m_window = nullptr;
    std::unique_ptr<UiFont> m_font;
    HACCEL m_keys = nullptr;
    HWND m_tips = nullptr; // made by CompleteStart
    HWND m_focusWhenInactive = nullptr;
    RECT m_topPanel{}, m_lowerPanel{};
    SIZE m_minimum{}; // the client area the last layout needed
    SIZE m_laidOut{}; // the client area the controls were last placed in; none after a font change

    HWND btpPortSetting = nullptr, btnStartStop = nullptr;
    HWND Label1 = nullptr, Label2 = nullptr;
    std::unique_ptr<THexEdit> niAddress;
    HWND rgCommand = nullptr;
    std::array<HWND, 6> rgCommandItems{};
    HWND cbValues = nullptr;
    std::unique_ptr<GuardedEdit::Rule> m_valueRule;
    std::unique_ptr<GuardedEdit> m_valueEdit;
    bool m_listKeyDown = false; // Enter or Escape closed the value list; its release is ours too
    HWND btnSend = nullptr;
    HWND StatusHint = nullptr;
    std::wstring m_hint;
    std::wstring m_connection, m_connectionTip;
    std::unique_ptr<StatusArea> m_status;
    std::unique_ptr<SendPresses> m_sendPresses;
    // Made once the controls are; it stops following the port before they go.
    std::unique_ptr<MainWindow> m_behaviour;
};
