#include "ComMainForm.h"

#include "ApplicationTitle.h"
#include "CommandLine.h"
#include "CommandTable.h"
#include "ConnectionText.h"
#include "ErrorBox.h"
#include "HexEdit.h"
#include "MainLayout.h"
#include "PortHints.h"
#include "PortTroubles.h"
#include "SendPresses.h"
#include "SettingsPath.h"
#include "SpeedButton.h"
#include "StatusArea.h"
#include "TextWrap.h"
#include "UiFont.h"
#include "ValueConversion.h"
#include "WideText.h"
#include "WindowPlacement.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>


namespace {

const wchar_t *const ClassName = L"OrvaneMainWindow";
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW;

// The accelerators' commands, apart from the controls' identifiers.
enum KeyCommand { KeyPort = 1001, KeySettings = 1002, KeyQuit = 1003 };

// Every caption the port button takes; it is as wide as the longest, so it never jumps.
const wchar_t *const PortCaptions[] = {L"Open", L"Close port", L"Open port", L"Start", L"Stop"};

// The value box holds what a value can be, and refuses a longer text whole.
class ValueLength : public GuardedEdit::Rule
{
public:
    bool Accepts(std::wstring_view text) const override
    {
        return text.size() <= size_t(Commands::MaxValueTextLength);
    }
};

std::wstring WindowText(HWND window)
{
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

SIZE Extent(const RECT &r)
{
    return {r.right - r.left, r.bottom - r.top};
}

void Place(HWND window, const RECT &r)
{
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

} // namespace

TfrmMain::TfrmMain(HINSTANCE instance, TComPort &port, PortLister listPorts)
    : m_instance(instance), m_port(port), m_listPorts(std::move(listPorts))
{
    static const ATOM registered = [instance] {
        WNDCLASSEXW cls{};
        cls.cbSize = sizeof cls;
        cls.lpfnWndProc = WindowProc;
        cls.hInstance = instance;
        cls.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        cls.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        cls.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
        cls.lpszClassName = ClassName;
        return RegisterClassExW(&cls);
    }();
    (void)registered;
    CreateWindowExW(WS_EX_CONTROLPARENT, ClassName, ApplicationTitle, WindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    createComponents();
    FormCreate();
    placeAtStart();
}

TfrmMain::~TfrmMain()
{
    // The port would tell us of its closing after our controls are gone: stop listening first.
    m_opened.Cancel();
    m_closed.Cancel();
    m_lineChanged.Cancel();
    m_lost.Cancel();
    try {
        m_port.Close();
    } catch (const EComPort &) {
        // closed all the same; the window is going away
    }
    if (IsWindow(m_window))
        DestroyWindow(m_window);
    if (m_keys)
        DestroyAcceleratorTable(m_keys);
}

HWND TfrmMain::control(const wchar_t *cls, const wchar_t *text, DWORD style, int id, DWORD exStyle)
{
    return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_window,
                           HMENU(INT_PTR(id)), m_instance, nullptr);
}

// Made in the order of the window's tab order, each field right after its label, so a
// screen reader names it by the label: address, the command group's checked item, the
// value, Send. The port buttons act on a click or their key and never take the focus.
void TfrmMain::createComponents()
{
    btpPortSetting = control(WC_BUTTONW, L"Port Settings", BS_PUSHBUTTON, IdPortSettings);
    btnStartStop = control(WC_BUTTONW, L"", BS_PUSHBUTTON, IdStartStop);
    SpeedButton::Attach(btpPortSetting);
    SpeedButton::Attach(btnStartStop);
    setPortCaption(L"Open");

    Label1 = control(WC_STATICW, L"Node Address", SS_LEFT | SS_NOPREFIX, IdAddressLabel);
    niAddress = std::make_unique<THexEdit>(
        control(WC_EDITW, L"", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, IdAddress, WS_EX_CLIENTEDGE));
    niAddress->setNumBase(ebHex);
    niAddress->setMinValue(0);
    niAddress->setMaxValue(0);
    niAddress->setValidate(false);
    niAddress->setValue(0);

    rgCommand = control(WC_BUTTONW, L"Command", BS_GROUPBOX | WS_GROUP, IdCommandGroup);
    for (size_t row = 0; row < rgCommandItems.size(); ++row)
        rgCommandItems[row] = control(WC_BUTTONW, WideText::FromUtf8(Commands::CommandNames[row]).c_str(),
                                      BS_AUTORADIOBUTTON | (row == 0 ? WS_GROUP : 0), IdFirstCommand + int(row));

    Label2 = control(WC_STATICW, L"Value", SS_LEFT | SS_NOPREFIX | WS_GROUP, IdValueLabel);
    cbValues = control(WC_COMBOBOXW, L"", WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, IdValues);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(cbValues, &info);
    m_valueRule = std::make_unique<ValueLength>();
    m_valueEdit = std::make_unique<GuardedEdit>(info.hwndItem, *m_valueRule);
    SendMessageW(cbValues, CB_ADDSTRING, 0, LPARAM(L"0"));

    btnSend = control(WC_BUTTONW, L"Send", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IdSend);

    // What a port error means, under the command area: a sentence or two of its own.
    StatusHint = control(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | WS_GROUP, IdHint);
    ShowWindow(StatusHint, SW_HIDE);
    m_status = std::make_unique<StatusArea>(m_window, IdStatusBar, IdStatusText, IdConnection);

    m_opened = m_port.AfterOpen.Subscribe([this] { ComPortOpen(); });
    m_closed = m_port.AfterClose.Subscribe([this] { ComPortClose(); });
    m_lineChanged = m_port.LineChanged.Subscribe([this] { showConnection(); });
    m_lost = m_port.ConnectionLost.Subscribe([this](const EComPort &error) { ComPortLost(error); });

    ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'O', KeyPort},
                    {FCONTROL | FVIRTKEY, 'P', KeySettings},
                    {FCONTROL | FVIRTKEY, 'Q', KeyQuit}};
    m_keys = CreateAcceleratorTableW(keys, int(std::size(keys)));

    // The buttons' tips name their keys; the connection line's has the port's whole name.
    m_tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                             0, 0, m_window, nullptr, m_instance, nullptr);
    auto tip = [this](HWND owner, HWND tool, const wchar_t *text) {
        TOOLINFOW info{};
        info.cbSize = sizeof info;
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = owner;
        info.uId = UINT_PTR(tool);
        info.lpszText = const_cast<wchar_t *>(text);
        SendMessageW(m_tips, TTM_ADDTOOLW, 0, LPARAM(&info));
    };
    tip(m_window, btpPortSetting, L"Choose the port and its line settings (Ctrl+P)");
    tip(m_window, btnStartStop, L"Open or close the port (Ctrl+O)");
    tip(m_status->Bar(), m_status->ConnectionLabel(), L"");

    applyFont(UiFont::DpiOf(m_window));
}

void TfrmMain::FormCreate()
{
    niAddress->setValue(Commands::DefaultNodeAddress);
    SendMessageW(cbValues, CB_SETCURSEL, 0, 0);
    m_valueEdit->Accept();
    SetWindowTextW(m_window, ApplicationTitle);
    EnableWindow(btnSend, FALSE);
    SendMessageW(rgCommandItems[0], BM_SETCHECK, BST_CHECKED, 0);
    followCommandFocus();
    m_sendPresses = std::make_unique<SendPresses>(m_window, btnSend);
    // The address field has the focus, its text selected, as on entering it from the keyboard.
    SetFocus(niAddress->Handle());
    SendMessageW(niAddress->Handle(), EM_SETSEL, 0, -1);
    m_focusWhenInactive = niAddress->Handle();
}

int TfrmMain::CommandIndex() const
{
    for (size_t row = 0; row < rgCommandItems.size(); ++row)
        if (SendMessageW(rgCommandItems[row], BM_GETCHECK, 0, 0) == BST_CHECKED)
            return int(row);
    return -1;
}

// Tab enters and leaves the command group at its checked item, as the arrow keys move
// within it: only the checked item is a tab stop.
void TfrmMain::followCommandFocus()
{
    for (HWND item : rgCommandItems) {
        const bool checked = SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
        const LONG style = GetWindowLongW(item, GWL_STYLE);
        SetWindowLongW(item, GWL_STYLE, checked ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    }
}

void TfrmMain::applyFont(UINT dpi)
{
    auto font = std::make_unique<UiFont>(dpi);
    for (HWND child = GetWindow(m_window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, WPARAM(font->Handle()), FALSE);
    m_status->SetFont(*font);
    m_font = std::move(font); // the old font goes once no control uses it
    relayout();
}

// What each control needs in the font, the drawn sizes as the least, then where it goes.
void TfrmMain::relayout()
{
    // A minimized window has no client area: laying it out would grow it and move it onto
    // the desktop. Restoring it lays it out again (WM_SIZE).
    if (IsIconic(m_window))
        return;
    const UiFont &f = *m_font;
    auto button = [&f](std::vector<const wchar_t *> captions, int designWidth, int designHeight) {
        int text = 0;
        for (const wchar_t *caption : captions)
            text = std::max(text, f.TextWidth(caption));
        return SIZE{std::max(f.Design(designWidth), text + 2 * std::max(f.Pixels96(10), 2 * f.AverageCharWidth())),
                    std::max(f.Design(designHeight), f.TextHeight() + f.Pixels96(10))};
    };
    auto label = [&f](HWND l) {
        return SIZE{f.TextWidth(WindowText(l)) + f.Pixels96(2), std::max(f.LineHeight(), f.Design(16))};
    };
    MainLayout::Needs n;
    n.portSettings = button({L"Port Settings"}, 97, 33);
    n.startStop = button({std::begin(PortCaptions), std::end(PortCaptions)}, 105, 33);
    n.portSettings.cy = n.startStop.cy = std::max(n.portSettings.cy, n.startStop.cy);
    n.addressLabel = label(Label1);
    n.valueLabel = label(Label2);
    n.address = {std::max(f.Design(105), f.TextWidth(L"FFFFFFFF") + f.Pixels96(12)),
                 std::max(f.Design(24), f.TextHeight() + 2 * UiFont::MetricAt(SM_CYEDGE, f.Dpi()) + f.Pixels96(4))};
    const int check = std::max(UiFont::MetricAt(SM_CXMENUCHECK, f.Dpi()), f.Pixels96(13));
    n.commandItemHeight = std::max(f.LineHeight(), check) + f.Pixels96(2);
    int items = 0;
    for (HWND item : rgCommandItems)
        items = std::max(items, check + f.Pixels96(6) + f.TextWidth(WindowText(item)) + f.Pixels96(4));
    n.commandGroup = {std::max({f.Design(273), items + 2 * f.Pixels96(10), f.TextWidth(L"Command") + f.Pixels96(16)}),
                      std::max(f.Design(193), f.LineHeight() + f.Pixels96(4) + 6 * n.commandItemHeight + f.Pixels96(8))};
    RECT combo;
    GetWindowRect(cbValues, &combo);
    n.valuesHeight = combo.bottom - combo.top;
    n.valuesMinWidth = std::max(f.Design(145), f.TextWidth(L"-2147483648") + UiFont::MetricAt(SM_CXVSCROLL, f.Dpi()) + f.Pixels96(8));
    n.send = button({L"Send"}, 107, 33);
    n.hintHeight = [this, &f](int width) {
        if (m_hint.empty())
            return 0;
        const auto lines = TextWrap::Lines(m_hint, width - 2 * f.Pixels96(4), [&f](std::wstring_view t) { return f.TextWidth(t); });
        return int(lines.size()) * f.LineHeight() + 2 * f.Pixels96(2);
    };
    n.statusHeight = [this](int width) { return m_status->Fit(width); };

    RECT client;
    GetClientRect(m_window, &client);
    const MainLayout l = MainLayout::For(f, n, Extent(client));
    if (l.status.bottom > client.bottom || l.status.right > client.right) {
        // The window grows to what the text needs (a hint, a longer status), on the screen.
        RECT frame = UiFont::FrameFor({0, 0, l.status.right, l.status.bottom}, WindowStyle, WS_EX_CONTROLPARENT, f.Dpi());
        RECT now;
        GetWindowRect(m_window, &now);
        const SIZE size = Extent(frame);
        const RECT work = WorkAreaAt({now.left, now.top});
        const LONG x = std::max(work.left, std::min(now.left, work.right - size.cx));
        const LONG y = std::max(work.top, std::min(now.top, work.bottom - size.cy));
        SetWindowPos(m_window, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        return; // WM_SIZE lays out again, in the new size
    }
    Place(btpPortSetting, l.portSettings);
    Place(btnStartStop, l.startStop);
    Place(Label1, l.addressLabel);
    Place(niAddress->Handle(), l.address);
    Place(rgCommand, l.commandGroup);
    for (size_t row = 0; row < rgCommandItems.size(); ++row)
        Place(rgCommandItems[row], l.commandItems[row]);
    Place(Label2, l.valueLabel);
    MoveWindow(cbValues, l.values.left, l.values.top, l.values.right - l.values.left, 9 * f.LineHeight() + n.valuesHeight, TRUE);
    Place(btnSend, l.send);
    if (!m_hint.empty()) {
        const int inner = l.hint.right - l.hint.left - 2 * f.Pixels96(4);
        const auto lines = TextWrap::Lines(m_hint, inner, [&f](std::wstring_view t) { return f.TextWidth(t); });
        SetWindowTextW(StatusHint, TextWrap::Joined(lines).c_str());
        MoveWindow(StatusHint, l.hint.left + f.Pixels96(4), l.hint.top + f.Pixels96(2), inner,
                   l.hint.bottom - l.hint.top - 2 * f.Pixels96(2), TRUE);
    }
    ShowWindow(StatusHint, m_hint.empty() ? SW_HIDE : SW_SHOWNA);
    m_status->Place(l.status.left, l.status.top, l.status.right - l.status.left, l.status.bottom - l.status.top);
    m_minimum = l.minimum;
    m_topPanel = l.topPanel;
    m_lowerPanel = l.lowerPanel;
    InvalidateRect(m_window, nullptr, TRUE);
}

// The window was drawn as 343 x 480 at (302, 329) at 120 dpi; the client area is laid out
// from the font, and the frame goes there when the whole of it is on the screen, else in
// the middle of the screen.
void TfrmMain::placeAtStart()
{
    const UiFont &f = *m_font;
    RECT client;
    GetClientRect(m_window, &client);
    relayout();
    // The layout's size for the drawn client area.
    RECT frame = UiFont::FrameFor({0, 0, f.Design(337), f.Design(446)}, WindowStyle, WS_EX_CONTROLPARENT, f.Dpi());
    SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    relayout(); // grows it where the text needs more
    RECT now;
    GetWindowRect(m_window, &now);
    const POINT drawn{f.Design(302), f.Design(329)};
    const POINT at = WindowPosition(WorkAreaAt(drawn), drawn, Extent(now));
    SetWindowPos(m_window, nullptr, at.x, at.y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

bool TfrmMain::PreTranslate(MSG &msg)
{
    if (m_sendPresses->Drops(msg))
        return true;
    if (TranslateAcceleratorW(m_window, m_keys, &msg))
        return true;
    return IsDialogMessageW(m_window, &msg) != FALSE;
}

LRESULT CALLBACK TfrmMain::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self = static_cast<TfrmMain *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(self));
    }
    auto *self = reinterpret_cast<TfrmMain *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || !self->m_status) // still being made
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT TfrmMain::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case IdSend: // a click, or Enter from any control: only while Send is enabled
            if (IsWindowEnabled(btnSend))
                btnSendClick();
            return 0;
        case IdStartStop:
        case KeyPort:
            OpenClick();
            return 0;
        case IdPortSettings:
        case KeySettings:
            btnSettingsClick();
            return 0;
        case KeyQuit:
            PostMessageW(m_window, WM_CLOSE, 0, 0);
            return 0;
        case IdAddress:
            if (code == EN_CHANGE)
                niAddress->Changed();
            return 0;
        case IdValues:
            if (code == CBN_EDITCHANGE)
                m_valueEdit->Changed();
            return 0;
        default:
            if (id >= IdFirstCommand && id < IdFirstCommand + int(rgCommandItems.size()) && code == BN_CLICKED)
                followCommandFocus();
            return 0;
        }
    }
    case PortArrivalMessage:
        m_port.ReadArrived(); // a gone device closes the port and is told (ComPortLost)
        return 0;
    case WM_ACTIVATE:
        // Another window takes the focus for a while: it comes back to the same control.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            m_focusWhenInactive = IsChild(m_window, focus) ? focus : nullptr;
        } else {
            SetFocus(m_focusWhenInactive && IsWindow(m_focusWhenInactive) ? m_focusWhenInactive : niAddress->Handle());
        }
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            relayout();
        return 0;
    case WM_GETMINMAXINFO:
        if (m_font && m_minimum.cx > 0) {
            // No smaller than the controls and their text need.
            const RECT frame = UiFont::FrameFor({0, 0, m_minimum.cx, m_minimum.cy}, WindowStyle, WS_EX_CONTROLPARENT,
                                                m_font->Dpi());
            reinterpret_cast<MINMAXINFO *>(lParam)->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
        }
        return 0;
    case WM_DPICHANGED: {
        // Moved to a monitor of another DPI: the font and every size follow, at the place
        // Windows suggests.
        const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        applyFont(HIWORD(wParam));
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_window, &paint);
        paintPanels(dc);
        EndPaint(m_window, &paint);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

// The two panels' raised edges, as drawn: the port buttons above, the rest below.
void TfrmMain::paintPanels(HDC dc) const
{
    RECT top = m_topPanel, lower = m_lowerPanel;
    DrawEdge(dc, &top, BDR_RAISEDINNER, BF_RECT);
    DrawEdge(dc, &lower, BDR_RAISEDINNER, BF_RECT);
}

void TfrmMain::OpenClick()
{
    try {
        if (m_port.Connected()) {
            m_port.Close();
            setPortCaption(L"Open port");
            EnableWindow(btnSend, FALSE);
            setStatus(L"Port closed well");
        } else {
            m_port.LoadSettings(Settings::ToolSettingsPath);
            m_port.Open();
            setPortCaption(L"Close port");
            EnableWindow(btnSend, TRUE);
            setStatus(L"Port opened well");
        }
    } catch (const EComPort &e) {
        showPortError(e);
    } catch (...) {
        setStatus(L"Error happened during opening the port, check settings");
    }
}

void TfrmMain::btnSettingsClick()
{
    try {
        m_port.LoadSettings(Settings::ToolSettingsPath);
    } catch (...) {
        ErrorBox::ShowInformation(m_window, L"Cannot load port settings, use dialog box for set-up");
    }
    // What the dialog or the store raises is not expected here: the default error box
    // shows it, and after a failed dialog nothing is stored.
    try {
        const std::string portBefore = m_port.Settings().Port;
        TComSettings chosen;
        if (RunSetupDialog(m_window, m_port.Settings(), m_listPorts, chosen))
            m_port.SetSettings(chosen);
        // The hint was on the port the last open tried; it does not hold for another one.
        if (m_port.Settings().Port != portBefore)
            showHint({});
        m_port.StoreSettings(Settings::ToolSettingsPath);
    } catch (...) {
        ErrorBox::ShowDefault(m_window);
    }
}

// The port tells of opening and closing by whatever route, the setup dialog's reopening
// included; Send and the connection line follow, so Send is never enabled on a closed port.
void TfrmMain::ComPortOpen()
{
    setPortCaption(L"Stop");
    EnableWindow(btnSend, TRUE);
    showConnection();
}

void TfrmMain::ComPortClose()
{
    setPortCaption(L"Start");
    EnableWindow(btnSend, FALSE);
    showConnection();
}

void TfrmMain::ComPortLost(const EComPort &error)
{
    showPortError(error);
}

std::wstring TfrmMain::valueText() const
{
    return WindowText(cbValues);
}

void TfrmMain::btnSendClick()
{
    try {
        const std::wstring text = valueText();
        const int32_t value = Commands::StrToInt(WideText::ToUtf8(text));
        const uint32_t address = niAddress->Value();
        const char code = Commands::CommandCodes.at(size_t(CommandIndex()));
        const std::string line = Commands::FormatCommandLine(address, code, value);
        AddValueToHistory(text);
        // A line held by flow control blocks until its timeout; presses made meanwhile do
        // not each start another.
        m_sendPresses->RunBlocking([&] { m_port.WriteCommandLine(line); });
        setStatus(L"Command sent");
    } catch (const EOrvane &e) { // a value that is no number, or the port's failure
        setStatus(L"Error: " + WideText::FromUtf8(e.message()));
    } catch (...) {
        setStatus(L"Error happened");
    }
}

// A new text goes at the end of the list; texts are compared exactly, letter case included.
void TfrmMain::AddValueToHistory(const std::wstring &text)
{
    const LRESULT count = SendMessageW(cbValues, CB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        std::wstring item(size_t(SendMessageW(cbValues, CB_GETLBTEXTLEN, WPARAM(row), 0)) + 1, L'\0');
        item.resize(size_t(SendMessageW(cbValues, CB_GETLBTEXT, WPARAM(row), LPARAM(item.data()))));
        if (item == text)
            return;
    }
    SendMessageW(cbValues, CB_ADDSTRING, 0, LPARAM(text.c_str()));
}

void TfrmMain::setPortCaption(const wchar_t *caption)
{
    SetWindowTextW(btnStartStop, caption);
}

void TfrmMain::setStatus(const std::wstring &text)
{
    m_hint = m_port.CutLineGuardLost() ? WideText::FromUtf8(CutLineGuardText(PortChoice::SetupDialog)) : std::wstring();
    m_status->ShowStatus(text, m_hint);
    relayout();
}

// The hint is shown under the command area and spoken with the status, in one breath.
void TfrmMain::showPortError(const EComPort &error)
{
    m_hint = error.errorCode() != 0
                 ? WideText::FromUtf8(PortErrorHint(error.errorCode(), m_port.Settings().Port, PortChoice::SetupDialog))
                 : std::wstring();
    m_status->ShowStatus(L"Error: " + WideText::FromUtf8(error.message()), m_hint);
    relayout();
}

void TfrmMain::showHint(const std::wstring &hint)
{
    m_hint = hint;
    relayout();
}

void TfrmMain::showConnection()
{
    const TComSettings &settings = m_port.Settings();
    const bool open = m_port.Connected();
    m_status->ShowConnection(open ? WideText::FromUtf8(ConnectionText::Shown(settings)) : std::wstring());
    const std::wstring whole = open ? WideText::FromUtf8(ConnectionText::Whole(settings)) : std::wstring();
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND;
    info.hwnd = m_status->Bar();
    info.uId = UINT_PTR(m_status->ConnectionLabel());
    info.lpszText = const_cast<wchar_t *>(whole.c_str());
    SendMessageW(m_tips, TTM_UPDATETIPTEXTW, 0, LPARAM(&info));
    relayout();
}
