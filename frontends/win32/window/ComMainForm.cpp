#include "ComMainForm.h"

#include "ApplicationTitle.h"
#include "CommandTable.h"
#include "ValueConversion.h"
#include "ErrorBox.h"
#include "HexEdit.h"
#include "MainLayout.h"
#include "MainWindow.h"
#include "PortNaming.h"
#include "PortTroubles.h"
#include "SendPresses.h"
#include "SpeedButton.h"
#include "StatusArea.h"
#include "TextWrap.h"
#include "UiFont.h"
#include "WideText.h"
#include "WindowPlacement.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>
#include <vector>


namespace {

const wchar_t *const ClassName = L"OrvaneMainWindow";
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW;

// The accelerators' commands, apart from the controls' identifiers.
enum KeyCommand { KeyPort = 1001, KeySettings = 1002, KeyQuit = 1003 };

// The timer that completes the start once the window is first painted.
constexpr UINT_PTR StartTimer = 1;

// Every caption the port button takes; it is as wide as the longest, so it never jumps.
const std::vector<const wchar_t *> PortCaptions = [] {
    static std::vector<std::wstring> wide;
    std::vector<const wchar_t *> captions;
    for (const char *caption : MainWindow::PortCaptions())
        wide.push_back(WideText::FromUtf8(caption));
    for (const std::wstring &caption : wide)
        captions.push_back(caption.c_str());
    return captions;
}();

const wchar_t *const AddressLabelText = L"Node Address";
const wchar_t *const ValueLabelText = L"Value";

const std::vector<std::wstring> CommandCaptions = [] {
    std::vector<std::wstring> captions;
    for (std::string_view name : Commands::CommandNames)
        captions.push_back(WideText::FromUtf8(name));
    return captions;
}();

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

// The client area the window was drawn with, at the font's DPI.
SIZE DesignClient(const UiFont &f)
{
    return {f.Design(337), f.Design(446)};
}

SIZE Extent(const RECT &r)
{
    return {r.right - r.left, r.bottom - r.top};
}

// Moved without drawing: the layout redraws the window and its controls once, when done.
constexpr UINT PlaceFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS;

void Place(HWND window, const RECT &r)
{
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, PlaceFlags);
}

} // namespace

TfrmMain::TfrmMain(HINSTANCE instance, TComPort &port, PortLister listPorts, DeviceWatch *devices)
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
    CreateWindowExW(WS_EX_CONTROLPARENT, ClassName, WideText::FromUtf8(ApplicationTitle).c_str(), WindowStyle,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    createComponents();
    m_sendPresses = std::make_unique<SendPresses>(m_window, btnSend);
    m_behaviour = std::make_unique<MainWindow>(static_cast<WindowView &>(*this), port,
                                               PortAdvice{PortTroubleFor, ShortPortName}, devices);
    // The address field has the focus, its text selected, as on entering it from the keyboard.
    SetFocus(niAddress->Handle());
    SendMessageW(niAddress->Handle(), EM_SETSEL, 0, -1);
    m_focusWhenInactive = niAddress->Handle();
    placeAtStart();
    // A timer's message comes only when nothing is left to paint: after the first paint.
    SetTimer(m_window, StartTimer, 0, nullptr);
}

TfrmMain::~TfrmMain()
{
    // The behaviour stops following the port and closes it while the controls are here.
    m_behaviour.reset();
    if (IsWindow(m_window))
        DestroyWindow(m_window);
    if (m_keys)
        DestroyAcceleratorTable(m_keys);
}

HWND TfrmMain::control(const wchar_t *cls, const wchar_t *text, DWORD style, int id, const RECT &at, DWORD exStyle)
{
    const HWND made = CreateWindowExW(exStyle, cls, text, WS_CHILD | style, at.left, at.top, at.right - at.left,
                                      at.bottom - at.top, m_window, HMENU(INT_PTR(id)), m_instance, nullptr);
    SendMessageW(made, WM_SETFONT, WPARAM(m_font->Handle()), FALSE);
    return made;
}

// Made in the order of the window's tab order, each field right after its label, so a
// screen reader names it by the label: address, the command group's checked item, the
// value, Send. The port buttons act on a click or their key and never take the focus.
// Each is made where it goes at the drawn size and in its font: under Wine, moving a
// control after costs about what making it did.
void TfrmMain::createComponents()
{
    m_font = std::make_unique<UiFont>(UiFont::DpiOf(m_window));
    MainLayout l = MainLayout::For(*m_font, layoutNeeds(), DesignClient(*m_font));
    btpPortSetting = control(WC_BUTTONW, L"Port Settings", WS_VISIBLE | BS_PUSHBUTTON, IdPortSettings, l.portSettings);
    btnStartStop = control(WC_BUTTONW, L"", WS_VISIBLE | BS_PUSHBUTTON, IdStartStop, l.startStop);
    SpeedButton::Attach(btpPortSetting);
    SpeedButton::Attach(btnStartStop);

    Label1 = control(WC_STATICW, AddressLabelText, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, IdAddressLabel, l.addressLabel);
    // As made, the field is the window's: hexadecimal, no range, not validated (HexField's
    // own defaults; each setter would write the text again). The behaviour sets the address.
    niAddress = std::make_unique<THexEdit>(control(WC_EDITW, L"", WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL,
                                                   IdAddress, l.address, WS_EX_CLIENTEDGE));

    rgCommand = control(WC_BUTTONW, L"Command", WS_VISIBLE | BS_GROUPBOX | WS_GROUP, IdCommandGroup, l.commandGroup);
    for (size_t row = 0; row < rgCommandItems.size(); ++row)
        rgCommandItems[row] = control(WC_BUTTONW, CommandCaptions[row].c_str(),
                                      WS_VISIBLE | BS_AUTORADIOBUTTON | (row == 0 ? WS_GROUP : 0),
                                      IdFirstCommand + int(row), l.commandItems[row]);

    Label2 = control(WC_STATICW, ValueLabelText, WS_VISIBLE | SS_LEFT | SS_NOPREFIX | WS_GROUP, IdValueLabel,
                     l.valueLabel);
    cbValues = control(WC_COMBOBOXW, L"",
                       WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, IdValues,
                       l.valuesWindow);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(cbValues, &info);
    m_valueRule = std::make_unique<ValueLength>();
    m_valueEdit = std::make_unique<GuardedEdit>(info.hwndItem, *m_valueRule);

    // What lies under the value row is placed by the field's height the box has now.
    l = MainLayout::For(*m_font, layoutNeeds(), DesignClient(*m_font));
    btnSend = control(WC_BUTTONW, L"Send", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IdSend, l.send);

    // What a port error means, under the command area: a sentence or two of its own,
    // shown and placed by the layout once there is a hint.
    StatusHint = control(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | WS_GROUP, IdHint, {});
    m_status = std::make_unique<StatusArea>(m_window, IdStatusBar, IdStatusText, IdConnection);
    m_status->SetFont(*m_font);

    ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'O', KeyPort},
                    {FCONTROL | FVIRTKEY, 'P', KeySettings},
                    {FCONTROL | FVIRTKEY, 'Q', KeyQuit}};
    m_keys = CreateAcceleratorTableW(keys, int(std::size(keys)));
}

void TfrmMain::CompleteStart()
{
    if (m_tips)
        return;
    createTips();
    m_status->ConnectLiveRegion();
}

// The buttons' tips name their keys; the connection line's has the port's whole name.
void TfrmMain::createTips()
{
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
    tip(m_status->Bar(), m_status->ConnectionLabel(), m_connectionTip.c_str()); // as shown by now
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
        const LONG wanted = checked ? style | WS_TABSTOP : style & ~WS_TABSTOP;
        if (wanted != style)
            SetWindowLongW(item, GWL_STYLE, wanted);
    }
}

// The font for a DPI on every control; the caller lays the window out in it.
void TfrmMain::applyFont(UINT dpi)
{
    auto font = std::make_unique<UiFont>(dpi);
    for (HWND child = GetWindow(m_window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (child != m_status->Bar()) // the status area gives its bar and labels the font
            SendMessageW(child, WM_SETFONT, WPARAM(font->Handle()), FALSE);
    m_status->SetFont(*font);
    m_font = std::move(font); // the old font goes once no control uses it
    m_laidOut = {};
}

// What each control needs in the font, the drawn sizes as the least.
MainLayout::Needs TfrmMain::layoutNeeds() const
{
    const UiFont &f = *m_font;
    auto button = [&f](std::vector<const wchar_t *> captions, int designWidth, int designHeight) {
        int text = 0;
        for (const wchar_t *caption : captions)
            text = std::max(text, f.TextWidth(caption));
        return SIZE{std::max(f.Design(designWidth), text + 2 * std::max(f.Pixels96(10), 2 * f.AverageCharWidth())),
                    std::max(f.Design(designHeight), f.TextHeight() + f.Pixels96(10))};
    };
    auto label = [&f](const wchar_t *text) {
        return SIZE{f.TextWidth(text) + f.Pixels96(2), std::max(f.LineHeight(), f.Design(16))};
    };
    MainLayout::Needs n;
    n.portSettings = button({L"Port Settings"}, 97, 33);
    n.startStop = button({std::begin(PortCaptions), std::end(PortCaptions)}, 105, 33);
    n.portSettings.cy = n.startStop.cy = std::max(n.portSettings.cy, n.startStop.cy);
    n.addressLabel = label(AddressLabelText);
    n.valueLabel = label(ValueLabelText);
    n.address = {std::max(f.Design(105), f.TextWidth(L"FFFFFFFF") + f.Pixels96(12)),
                 std::max(f.Design(24), f.TextHeight() + 2 * UiFont::MetricAt(SM_CYEDGE, f.Dpi()) + f.Pixels96(4))};
    const int check = std::max(UiFont::MetricAt(SM_CXMENUCHECK, f.Dpi()), f.Pixels96(13));
    n.commandItemHeight = std::max(f.LineHeight(), check) + f.Pixels96(2);
    int items = 0;
    for (const std::wstring &caption : CommandCaptions)
        items = std::max(items, check + f.Pixels96(6) + f.TextWidth(caption) + f.Pixels96(4));
    n.commandGroup = {std::max({f.Design(273), items + 2 * f.Pixels96(10), f.TextWidth(L"Command") + f.Pixels96(16)}),
                      std::max(f.Design(193), f.LineHeight() + f.Pixels96(4) + 6 * n.commandItemHeight + f.Pixels96(8))};
    // The box's field as the box sets it for the font; until it is made, the address
    // field's height, which places what lies above and beside it all the same.
    n.valuesHeight = n.address.cy;
    RECT combo;
    if (cbValues && GetWindowRect(cbValues, &combo))
        n.valuesHeight = combo.bottom - combo.top;
    n.valuesMinWidth = std::max(f.Design(145), f.TextWidth(L"-2147483648") + UiFont::MetricAt(SM_CXVSCROLL, f.Dpi()) + f.Pixels96(8));
    n.send = button({L"Send"}, 107, 33);
    const UiFont *font = m_font.get();
    n.hintHeight = [this, font](int width) {
        if (m_hint.empty())
            return 0;
        const auto lines = TextWrap::Lines(m_hint, width - 2 * font->Pixels96(4), [font](std::wstring_view t) { return font->TextWidth(t); });
        return int(lines.size()) * font->LineHeight() + 2 * font->Pixels96(2);
    };
    n.statusHeight = [this](int width) { return m_status ? m_status->Fit(width) : 0; };
    return n;
}

// Where each control goes in the client area as it is, or the window first grows to what
// the text needs (a hint, a longer status).
void TfrmMain::relayout()
{
    // A minimized window has no client area: laying it out would grow it and move it onto
    // the desktop. Restoring it lays it out again (WM_SIZE).
    if (IsIconic(m_window)) {
        m_laidOut = {};
        return;
    }
    RECT client;
    GetClientRect(m_window, &client);
    const MainLayout l = MainLayout::For(*m_font, layoutNeeds(), Extent(client));
    if (l.status.bottom > client.bottom || l.status.right > client.right) {
        // The window grows, on the screen.
        RECT frame = UiFont::FrameFor({0, 0, l.status.right, l.status.bottom}, WindowStyle, WS_EX_CONTROLPARENT, m_font->Dpi());
        RECT now;
        GetWindowRect(m_window, &now);
        const SIZE size = Extent(frame);
        const RECT work = WorkAreaAt({now.left, now.top});
        const LONG x = std::max(work.left, std::min(now.left, work.right - size.cx));
        const LONG y = std::max(work.top, std::min(now.top, work.bottom - size.cy));
        SetWindowPos(m_window, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        return; // WM_SIZE lays out again, in the new size
    }
    place(l);
}

void TfrmMain::place(const MainLayout &l)
{
    const UiFont &f = *m_font;
    Place(btpPortSetting, l.portSettings);
    Place(btnStartStop, l.startStop);
    Place(Label1, l.addressLabel);
    Place(niAddress->Handle(), l.address);
    Place(rgCommand, l.commandGroup);
    for (size_t row = 0; row < rgCommandItems.size(); ++row)
        Place(rgCommandItems[row], l.commandItems[row]);
    Place(Label2, l.valueLabel);
    Place(cbValues, l.valuesWindow);
    Place(btnSend, l.send);
    if (!m_hint.empty()) {
        const int inner = l.hint.right - l.hint.left - 2 * f.Pixels96(4);
        const auto lines = TextWrap::Lines(m_hint, inner, [&f](std::wstring_view t) { return f.TextWidth(t); });
        SetWindowTextW(StatusHint, TextWrap::Joined(lines).c_str());
        Place(StatusHint, {l.hint.left + f.Pixels96(4), l.hint.top + f.Pixels96(2), l.hint.left + f.Pixels96(4) + inner,
                           l.hint.bottom - f.Pixels96(2)});
    }
    ShowWindow(StatusHint, m_hint.empty() ? SW_HIDE : SW_SHOWNA);
    placeStatus(l);
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The status area, at the bottom; and what the window keeps of the layout.
void TfrmMain::placeStatus(const MainLayout &l)
{
    m_status->Place(l.status.left, l.status.top, l.status.right - l.status.left, l.status.bottom - l.status.top);
    m_minimum = l.minimum;
    m_topPanel = l.topPanel;
    m_lowerPanel = l.lowerPanel;
    m_laidOut = {l.status.right, l.status.bottom};
}

// The window was drawn as 343 x 480 at (302, 329) at 120 dpi; the client area is laid out
// from the font, larger where the text needs it, and the frame goes there when the whole of
// it is on the screen, else in the middle of the screen. The controls were made in their
// places; the status area takes its own at the bottom. The WM_SIZE of the move and of the
// first show find the window laid out at that size.
void TfrmMain::placeAtStart()
{
    const UiFont &f = *m_font;
    const MainLayout l = MainLayout::For(f, layoutNeeds(), DesignClient(f));
    placeStatus(l);
    const RECT frame = UiFont::FrameFor({0, 0, l.status.right, l.status.bottom}, WindowStyle, WS_EX_CONTROLPARENT, f.Dpi());
    const POINT drawn{f.Design(302), f.Design(329)};
    const POINT at = WindowPosition(WorkAreaAt(drawn), drawn, Extent(frame));
    SetWindowPos(m_window, nullptr, at.x, at.y, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TfrmMain::PreTranslate(MSG &msg)
{
    if (valueListKey(msg))
        return true;
    if (m_sendPresses->Drops(msg))
        return true;
    if (TranslateAcceleratorW(m_window, m_keys, &msg))
        return true;
    return IsDialogMessageW(m_window, &msg) != FALSE;
}

// The value box's open list is worked by keys as a combo box's is on its own: Enter takes
// the value it shows and closes the list, Escape closes it; neither is a press of Send.
// The dialog keys would take both first (Enter for Send), and the list would stay open.
bool TfrmMain::valueListKey(const MSG &msg)
{
    if ((msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) || (msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE))
        return false;
    if (msg.message == WM_KEYUP) // the release of a key that closed the list
        return std::exchange(m_listKeyDown, false);
    if (!SendMessageW(cbValues, CB_GETDROPPEDSTATE, 0, 0))
        return false;
    SendMessageW(cbValues, WM_KEYDOWN, msg.wParam, msg.lParam);
    m_listKeyDown = true;
    return true;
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
    case WM_SIZE: {
        // Laid out at this size already (the start's move, the first show): nothing moves.
        RECT client;
        GetClientRect(m_window, &client);
        const SIZE size = Extent(client);
        if (wParam != SIZE_MINIMIZED && (size.cx != m_laidOut.cx || size.cy != m_laidOut.cy))
            relayout();
        return 0;
    }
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
        applyFont(HIWORD(wParam));
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        relayout(); // where the size stayed, no WM_SIZE came
        return 0;
    }
    case WM_TIMER:
        if (wParam == StartTimer) {
            KillTimer(m_window, StartTimer);
            CompleteStart();
        }
        return 0;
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

void TfrmMain::OpenClick() { m_behaviour->OpenClick(); }
void TfrmMain::btnSettingsClick() { m_behaviour->btnSettingsClick(); }
void TfrmMain::btnSendClick() { m_behaviour->btnSendClick(); }
void TfrmMain::setStatus(const std::wstring &text) { m_behaviour->ShowStatus(WideText::ToUtf8(text)); }
void TfrmMain::showPortError(const EComPort &error) { m_behaviour->ShowPortError(error); }
void TfrmMain::ShowTitle(const std::string &title) { SetWindowTextW(m_window, WideText::FromUtf8(title).c_str()); }

void TfrmMain::ShowPortCaption(const std::string &caption)
{
    SetWindowTextW(btnStartStop, WideText::FromUtf8(caption).c_str());
}

void TfrmMain::EnableSend(bool enabled) { EnableWindow(btnSend, enabled); }

void TfrmMain::ShowStatus(const std::string &status, const std::string &hint)
{
    m_hint = WideText::FromUtf8(hint);
    m_status->ShowStatus(WideText::FromUtf8(status), m_hint);
    relayout();
}

void TfrmMain::ShowHint(const std::string &hint)
{
    m_hint = WideText::FromUtf8(hint);
    relayout();
}

void TfrmMain::ShowConnection(const std::string &shown, const std::string &whole)
{
    const std::wstring line = WideText::FromUtf8(shown), tip = WideText::FromUtf8(whole);
    if (line == m_connection && tip == m_connectionTip)
        return; // nothing new to lay out
    m_connection = line;
    m_connectionTip = tip;
    m_status->ShowConnection(m_connection);
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND;
    info.hwnd = m_status->Bar();
    info.uId = UINT_PTR(m_status->ConnectionLabel());
    info.lpszText = const_cast<wchar_t *>(m_connectionTip.c_str());
    if (m_tips) // else made with it
        SendMessageW(m_tips, TTM_UPDATETIPTEXTW, 0, LPARAM(&info));
    relayout();
}

std::string TfrmMain::ValueText() const { return WideText::ToUtf8(WindowText(cbValues)); }

void TfrmMain::SetValueText(const std::string &text)
{
    SetWindowTextW(cbValues, WideText::FromUtf8(text).c_str());
    m_valueEdit->Accept();
}

void TfrmMain::AppendValue(const std::string &text)
{
    SendMessageW(cbValues, CB_ADDSTRING, 0, LPARAM(WideText::FromUtf8(text).c_str()));
}

uint32_t TfrmMain::AddressValue() const { return niAddress->Value(); }
void TfrmMain::SetAddressValue(uint32_t value) { niAddress->setValue(value); }
int TfrmMain::CheckedCommand() const { return CommandIndex(); }

void TfrmMain::CheckCommand(int row)
{
    // Only the items whose state changes are told (under Wine each costs a server call).
    for (size_t r = 0; r < rgCommandItems.size(); ++r) {
        const WPARAM state = int(r) == row ? BST_CHECKED : BST_UNCHECKED;
        if (WPARAM(SendMessageW(rgCommandItems[r], BM_GETCHECK, 0, 0)) != state)
            SendMessageW(rgCommandItems[r], BM_SETCHECK, state, 0);
    }
    followCommandFocus();
}

std::optional<TComSettings> TfrmMain::RunSetupDialog(const TComSettings &current)
{
    TComSettings chosen;
    if (::RunSetupDialog(m_window, current, m_listPorts, chosen))
        return chosen;
    return std::nullopt;
}

void TfrmMain::ShowInformation(const std::string &text)
{
    ErrorBox::ShowInformation(m_window, WideText::FromUtf8(text));
}

void TfrmMain::ShowError(const std::string &text) { ErrorBox::ShowError(m_window, WideText::FromUtf8(text)); }

void TfrmMain::RunBlocking(const std::function<void()> &write)
{
    m_sendPresses->RunBlocking(write);
}
