#include "SetupDialog.h"

#include "AsciiText.h"
#include "SettingsRecord.h"
#include "UiFont.h"
#include "WideText.h"

#include <commctrl.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

using Settings::Choice;

namespace {

enum ControlId {
    IdGroup = 200,
    IdPort = 201,
    IdCustomRate = 202,
    IdFirstChoice = 203, // then one a choice, in the dialog's order
    IdFirstLabel = 220,
};

// The lists under the port, in the dialog's order.
constexpr Choice DialogOrder[] = {Choice::BaudRate, Choice::DataBits, Choice::StopBits, Choice::Parity,
                                  Choice::FlowControl};

const wchar_t *const SuggestedRates[] = {L"230400", L"250000", L"460800", L"500000", L"921600",
                                         L"1000000", L"2000000", L"3000000"};

std::wstring Trimmed(std::wstring text)
{
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

std::wstring WindowText(HWND window)
{
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

bool SameIgnoringCase(const std::wstring &a, const std::wstring &b)
{
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

class TComSetupFrm
{
public:
    TComSetupFrm(const TComSettings &current, const PortLister &listPorts)
        : m_current(current), m_listPorts(listPorts)
    {
    }

    bool Run(HWND owner, TComSettings &chosen);

private:
    static INT_PTR CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void create();
    void layout(bool centre);
    HWND control(const wchar_t *cls, const wchar_t *text, DWORD style, int id);
    void fillPorts(const std::wstring &shown);
    std::wstring portName() const;
    std::optional<int32_t> customRate() const;
    bool customChosen() const;
    void followBaudRate();
    TComSettings chosen() const;

    TComSettings m_current;
    const PortLister &m_listPorts;
    std::vector<PortListing> m_ports;
    HWND m_dialog = nullptr;
    std::unique_ptr<UiFont> m_font;
    HWND m_group = nullptr, m_port = nullptr, m_customRate = nullptr, m_ok = nullptr, m_cancel = nullptr;
    HWND m_choices[std::size(DialogOrder)]{};
    std::vector<HWND> m_labels; // in the rows' order: port, baud rate, custom rate, the rest
    TComSettings m_chosen;
};

HWND TComSetupFrm::control(const wchar_t *cls, const wchar_t *text, DWORD style, int id)
{
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_dialog, HMENU(INT_PTR(id)),
                           HINSTANCE(GetWindowLongPtrW(m_dialog, GWLP_HINSTANCE)), nullptr);
}

// Each list follows its label, so a screen reader names it by the label.
void TComSetupFrm::create()
{
    m_group = control(WC_BUTTONW, L" Settings ", BS_GROUPBOX, IdGroup);
    auto label = [this](const char *text) {
        m_labels.push_back(control(WC_STATICW, WideText::FromUtf8(text).c_str(), SS_LEFT | SS_NOPREFIX,
                                   IdFirstLabel + int(m_labels.size())));
    };
    label(Settings::PortLabel);
    m_port = control(WC_COMBOBOXW, L"", WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, IdPort);
    fillPorts({});
    for (size_t i = 0; i < std::size(DialogOrder); ++i) {
        const Settings::ChoiceKey &key = Settings::KeyOf(DialogOrder[i]);
        label(key.label);
        HWND list = control(WC_COMBOBOXW, L"", WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST,
                            IdFirstChoice + int(i));
        for (const std::string &text : key.texts)
            SendMessageW(list, CB_ADDSTRING, 0, LPARAM(WideText::FromUtf8(text).c_str()));
        SendMessageW(list, CB_SETCURSEL, WPARAM(Settings::ChoiceIndex(m_current, DialogOrder[i])), 0);
        m_choices[i] = list;
        if (DialogOrder[i] == Choice::BaudRate) {
            label("Custom rate");
            m_customRate = control(WC_COMBOBOXW, L"", WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWN, IdCustomRate);
            for (const wchar_t *rate : SuggestedRates)
                SendMessageW(m_customRate, CB_ADDSTRING, 0, LPARAM(rate));
            COMBOBOXINFO info{};
            info.cbSize = sizeof info;
            if (GetComboBoxInfo(m_customRate, &info)) // digits only as typed
                SetWindowLongW(info.hwndItem, GWL_STYLE, GetWindowLongW(info.hwndItem, GWL_STYLE) | ES_NUMBER);
            if (m_current.CustomBaudRate > 0)
                SetWindowTextW(m_customRate, std::to_wstring(m_current.CustomBaudRate).c_str());
        }
    }
    m_ok = control(WC_BUTTONW, L"OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK);
    m_cancel = control(WC_BUTTONW, L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    followBaudRate();
}

// The ports as listed, with the stored one kept (and marked) when it is not there; the box
// shows the row of the port given, or the text given as typed.
void TComSetupFrm::fillPorts(const std::wstring &shown)
{
    const bool storedListed = std::any_of(m_ports.begin(), m_ports.end(), [this](const PortListing &p) {
        return AsciiText::EqualsIgnoringCase(p.name, m_current.Port);
    });
    if (!storedListed && !AsciiText::Trimmed(m_current.Port).empty())
        m_ports.insert(m_ports.begin(), PortListing{m_current.Port, {}, false});
    SendMessageW(m_port, CB_RESETCONTENT, 0, 0);
    for (const PortListing &port : m_ports)
        SendMessageW(m_port, CB_ADDSTRING, 0, LPARAM(PortRowText(port).c_str()));
    int row = -1;
    for (size_t i = 0; i < m_ports.size() && shown.empty(); ++i)
        if (AsciiText::EqualsIgnoringCase(m_ports[i].name, m_current.Port))
            row = int(i);
    if (row >= 0)
        SendMessageW(m_port, CB_SETCURSEL, WPARAM(row), 0);
    else
        SetWindowTextW(m_port, shown.c_str());
}

std::wstring TComSetupFrm::portName() const
{
    const std::wstring text = Trimmed(WindowText(m_port));
    for (const PortListing &port : m_ports)
        if (SameIgnoringCase(text, PortRowText(port)))
            return WideText::FromUtf8(port.name);
    return text;
}

std::optional<int32_t> TComSetupFrm::customRate() const
{
    const std::wstring text = Trimmed(WindowText(m_customRate));
    if (text.empty() || text.size() > 10 || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return std::nullopt;
    const long long rate = std::stoll(text);
    if (rate <= 0 || rate > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(rate);
}

bool TComSetupFrm::customChosen() const
{
    return SendMessageW(m_choices[0], CB_GETCURSEL, 0, 0) == brCustom;
}

// The rate takes input only for "Custom", and OK waits for a rate there.
void TComSetupFrm::followBaudRate()
{
    EnableWindow(m_customRate, customChosen());
    EnableWindow(m_ok, !customChosen() || customRate().has_value());
}

TComSettings TComSetupFrm::chosen() const
{
    TComSettings s = m_current;
    s.Port = WideText::ToUtf8(portName());
    for (const Settings::ChoiceKey &key : Settings::ChoiceKeys()) {
        const size_t at = size_t(std::find(std::begin(DialogOrder), std::end(DialogOrder), key.choice) - DialogOrder);
        const LRESULT index = SendMessageW(m_choices[at], CB_GETCURSEL, 0, 0);
        if (index >= 0) // nothing selected keeps the setting as it was
            Settings::SetChoiceIndex(s, key.choice, int(index));
    }
    if (customChosen())
        s.CustomBaudRate = customRate().value_or(m_current.CustomBaudRate);
    return s;
}

// Label and list side by side in the group, the buttons under it at the right; sizes from
// the font at the dialog's DPI.
void TComSetupFrm::layout(bool centre)
{
    auto font = std::make_unique<UiFont>(UiFont::DpiOf(m_dialog));
    for (HWND child = GetWindow(m_dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, WPARAM(font->Handle()), FALSE);
    m_font = std::move(font); // the old font goes once no control uses it
    const UiFont &f = *m_font;

    const int margin = f.Pixels96(11), gap = f.Pixels96(6), pad = f.Pixels96(10);
    int labelWidth = 0;
    for (HWND label : m_labels)
        labelWidth = std::max(labelWidth, f.TextWidth(WindowText(label)));
    const int arrow = UiFont::MetricAt(SM_CXVSCROLL, f.Dpi());
    int fieldWidth = f.Pixels96(160), portRowsWidth = 0;
    for (const PortListing &port : m_ports)
        portRowsWidth = std::max(portRowsWidth, f.TextWidth(PortRowText(port)) + arrow + pad);
    fieldWidth = std::max(fieldWidth, std::min(portRowsWidth, f.Pixels96(360)));
    for (const Settings::ChoiceKey &key : Settings::ChoiceKeys())
        for (const std::string &text : key.texts)
            fieldWidth = std::max(fieldWidth, f.TextWidth(WideText::FromUtf8(text)) + arrow + pad);
    SendMessageW(m_port, CB_SETDROPPEDWIDTH, WPARAM(std::max(portRowsWidth, fieldWidth)), 0);

    std::vector<HWND> fields{m_port, m_choices[0], m_customRate};
    for (size_t i = 1; i < std::size(DialogOrder); ++i)
        fields.push_back(m_choices[i]);
    const int listHeight = 10 * f.LineHeight();
    RECT field;
    MoveWindow(m_port, 0, 0, fieldWidth, listHeight, FALSE);
    GetWindowRect(m_port, &field);
    const int fieldHeight = field.bottom - field.top;

    const int groupLeft = margin, groupTop = margin;
    int y = groupTop + f.LineHeight() + gap;
    const int labelX = groupLeft + pad, fieldX = labelX + labelWidth + gap;
    for (size_t i = 0; i < fields.size(); ++i) {
        MoveWindow(m_labels[i], labelX, y + (fieldHeight - f.LineHeight()) / 2, labelWidth, f.LineHeight(), FALSE);
        MoveWindow(fields[i], fieldX, y, fieldWidth, listHeight, FALSE);
        y += fieldHeight + gap;
    }
    const int groupWidth = fieldX + fieldWidth + pad - groupLeft;
    MoveWindow(m_group, groupLeft, groupTop, groupWidth, y + pad - gap - groupTop, FALSE);
    y += pad - gap + margin;

    const int buttonHeight = std::max(f.Pixels96(23), f.TextHeight() + f.Pixels96(10));
    const int buttonWidth = std::max(f.Pixels96(75), f.TextWidth(L"Cancel") + 2 * pad);
    const int right = groupLeft + groupWidth;
    MoveWindow(m_cancel, right - buttonWidth, y, buttonWidth, buttonHeight, FALSE);
    MoveWindow(m_ok, right - 2 * buttonWidth - gap, y, buttonWidth, buttonHeight, FALSE);

    RECT frame = UiFont::FrameFor({0, 0, right + margin, y + buttonHeight + margin},
                                  DWORD(GetWindowLongW(m_dialog, GWL_STYLE)),
                                  DWORD(GetWindowLongW(m_dialog, GWL_EXSTYLE)), f.Dpi());
    const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    RECT now;
    GetWindowRect(m_dialog, &now);
    POINT at{now.left, now.top};
    if (centre) { // centred on the screen the window is on
        RECT owner;
        GetWindowRect(GetWindow(m_dialog, GW_OWNER) ? GetWindow(m_dialog, GW_OWNER) : m_dialog, &owner);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromRect(&owner, MONITOR_DEFAULTTONEAREST), &info);
        at = {std::max(info.rcWork.left, (info.rcWork.left + info.rcWork.right - size.cx) / 2),
              std::max(info.rcWork.top, (info.rcWork.top + info.rcWork.bottom - size.cy) / 2)};
    }
    SetWindowPos(m_dialog, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_dialog, nullptr, TRUE);
}

INT_PTR CALLBACK TComSetupFrm::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<TComSetupFrm *>(lParam)->m_dialog = dialog;
    }
    auto *self = reinterpret_cast<TComSetupFrm *>(GetWindowLongPtrW(dialog, DWLP_USER));
    return self ? self->handle(message, wParam, lParam) : FALSE;
}

INT_PTR TComSetupFrm::handle(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        create();
        layout(true);
        SetFocus(m_port);
        return FALSE; // the focus is set
    case WM_DPICHANGED:
        layout(false);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (!IsWindowEnabled(m_ok))
                return TRUE;
            m_chosen = chosen();
            EndDialog(m_dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(m_dialog, IDCANCEL);
            return TRUE;
        case IdPort:
            if (HIWORD(wParam) == CBN_DROPDOWN) { // an adapter plugged in meanwhile is there
                const std::wstring shown = WindowText(m_port);
                try {
                    m_ports = m_listPorts();
                } catch (...) {
                    return TRUE; // the list as it was read when the dialog opened
                }
                fillPorts(shown);
            }
            return TRUE;
        case IdCustomRate:
        case IdFirstChoice:
            if (HIWORD(wParam) == CBN_SELCHANGE || HIWORD(wParam) == CBN_EDITCHANGE) {
                // A choice from the list is in the field only once this message is done.
                if (HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == IdCustomRate) {
                    const LRESULT row = SendMessageW(m_customRate, CB_GETCURSEL, 0, 0);
                    SetWindowTextW(m_customRate, SuggestedRates[row >= 0 ? row : 0]);
                }
                followBaudRate();
            }
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

bool TComSetupFrm::Run(HWND owner, TComSettings &chosen)
{
    // Read before the dialog is built: a list that cannot be read means no dialog.
    m_ports = m_listPorts();
    // A template with no controls (style, extended style, count, position and size, then
    // no menu, the default class and the title): they are made and laid out from the font
    // at WM_INITDIALOG.
    std::vector<DWORD> words(16, 0);
    auto *t = reinterpret_cast<DLGTEMPLATE *>(words.data());
    t->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    auto *tail = reinterpret_cast<WORD *>(reinterpret_cast<char *>(words.data()) + sizeof(DLGTEMPLATE));
    *tail++ = 0; // menu
    *tail++ = 0; // class
    for (const wchar_t c : std::wstring_view(L"Setup"))
        *tail++ = WORD(c);
    *tail = 0;
    const INT_PTR result = DialogBoxIndirectParamW(HINSTANCE(GetWindowLongPtrW(owner, GWLP_HINSTANCE)), t, owner,
                                                   Proc, LPARAM(this));
    if (result != IDOK)
        return false;
    chosen = m_chosen;
    return true;
}

} // namespace

std::wstring PortRowText(const PortListing &port)
{
    const std::wstring name = WideText::FromUtf8(port.name);
    std::wstring description = WideText::FromUtf8(port.description);
    if (!port.present)
        description = description.empty() ? L"not present" : description + L", not present";
    if (description.empty())
        return name;
    // "USB Serial Port (COM7)" names its port already.
    if (description.find(L"(" + name + L")") != std::wstring::npos)
        return description;
    return name + L" (" + description + L")";
}

bool RunSetupDialog(HWND owner, const TComSettings &current, const PortLister &listPorts, TComSettings &chosen)
{
    TComSetupFrm dialog(current, listPorts);
    return dialog.Run(owner, chosen);
}
