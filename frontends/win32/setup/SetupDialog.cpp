/*
 * Shows the port settings in a modal dialog and turns the answers into new settings.
 * RunSetupDialog builds a TComSetupFrm on its stack, and Run passes the object's address through
 * the dialog call to Proc, which stores it in the window and forwards messages to handle.
 * WM_INITDIALOG first creates the controls without a size, then lays them out from the font; a DPI
 * change repeats only the layout. The baud rate row decides whether the custom rate and OK are
 * enabled. OK reads the controls into m_chosen while they still exist, and Run copies that out
 * after the dialog has closed.
 */
#include "SetupDialog.h"

#include "SettingsRecord.h"
#include "SetupChoices.h"
#include "UiFont.h"
#include "WideText.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

using Settings::Choice;
using SetupChoices::ListOrder;

namespace {

enum ControlId {
    IdGroup = 200,
    IdPort = 201,
    IdCustomRate = 202,
    IdFirstChoice = 203, // then one a choice, in the dialog's order
    // The lists' identifiers run from 203 upwards and must stay below 220, which leaves room for
    // 17 of them.
    IdFirstLabel = 220,
};

std::wstring WindowText(HWND window)
{
    // One character more than the length, for the terminating null; the count returned then cuts
    // it off. "COM3" takes a buffer of 5 and is resized to 4, and an empty text ends up empty.
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

std::string WindowTextUtf8(HWND window)
{
    return WideText::ToUtf8(WindowText(window));
}

// One object serves one run. The window keeps a bare pointer to it, so it must outlive the dialog;
// the modal call in Run ensures that.
class TComSetupFrm
{
public:
    TComSetupFrm(const TComSettings &current, const PortLister &listPorts)
        : m_current(current), m_ports(listPorts, current.Port) // read before the dialog is built
    {
    }

    bool Run(HWND owner, TComSettings &chosen);

private:
    static INT_PTR CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void create();
    void layout(bool centre);
    HWND control(const wchar_t *cls, const wchar_t *text, DWORD style, int id);
    void fillPorts();
    void showPort(const std::string &name);
    int baudRow() const;
    void followBaudRate();
    TComSettings chosen() const;

    TComSettings m_current;
    PortChoices m_ports;
    HWND m_dialog = nullptr;
    // The controls draw with this font's handle without owning it, so it has to live as long as
    // they use it.
    std::unique_ptr<UiFont> m_font;
    HWND m_group = nullptr, m_port = nullptr, m_customRate = nullptr, m_ok = nullptr, m_cancel = nullptr;
    // Index 0 is taken to be the baud rate, by baudRow, by layout and by the IdFirstChoice case in
    // handle.
    HWND m_choices[ListOrder.size()]{}; // in ListOrder
    std::vector<HWND> m_labels; // in the rows' order: port, baud rate, custom rate, the rest
    // Filled only when OK is accepted; Run reads it only after an IDOK result.
    TComSettings m_chosen;
};

// Made at zero size, since layout gives every control its place. The order of the calls is also
// the tab order.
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
        // The identifier is taken from the count before the new label is added: 220 for the first,
        // 221 for the second.
        m_labels.push_back(control(WC_STATICW, WideText::FromUtf8(text).c_str(), SS_LEFT | SS_NOPREFIX,
                                   IdFirstLabel + int(m_labels.size())));
    };
    label(Settings::PortLabel);
    m_port = control(WC_COMBOBOXW, L"", WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, IdPort);
    fillPorts();
    SendMessageW(m_port, CB_SETCURSEL, WPARAM(m_ports.StartRow()), 0);
    for (size_t i = 0; i < ListOrder.size(); ++i) {
        const Settings::ChoiceKey &key = Settings::KeyOf(ListOrder[i]);
        label(key.label);
        // The list at i = 0 gets IdFirstChoice itself, the only choice list whose changes handle
        // acts on.
        HWND list = control(WC_COMBOBOXW, L"", WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST,
                            IdFirstChoice + int(i));
        for (const std::string &text : key.texts)
            SendMessageW(list, CB_ADDSTRING, 0, LPARAM(WideText::FromUtf8(text).c_str()));
        SendMessageW(list, CB_SETCURSEL, WPARAM(SetupChoices::StartRow(m_current, ListOrder[i])), 0);
        m_choices[i] = list;
        // Made right after the baud rate list, so that the label becomes the third in m_labels and
        // the field follows the baud rate in tab order.
        if (ListOrder[i] == Choice::BaudRate) {
            label("Custom rate");
            m_customRate = control(WC_COMBOBOXW, L"", WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWN, IdCustomRate);
            for (const std::string &rate : SetupChoices::SuggestedRates())
                SendMessageW(m_customRate, CB_ADDSTRING, 0, LPARAM(WideText::FromUtf8(rate).c_str()));
            COMBOBOXINFO info{};
            info.cbSize = sizeof info;
            // The style belongs to the edit control inside the combo box, so its handle has to be
            // fetched first.
            if (GetComboBoxInfo(m_customRate, &info)) // digits only as typed
                SetWindowLongW(info.hwndItem, GWL_STYLE, GetWindowLongW(info.hwndItem, GWL_STYLE) | ES_NUMBER);
            SetWindowTextW(m_customRate, WideText::FromUtf8(SetupChoices::RateFieldText(m_current)).c_str());
        }
    }
    m_ok = control(WC_BUTTONW, L"OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK);
    m_cancel = control(WC_BUTTONW, L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    // Comes last because it reads the baud list and the rate field and enables m_customRate and
    // m_ok, which must all exist by now.
    followBaudRate();
}

// One text a row, as PortRows words it.
void TComSetupFrm::fillPorts()
{
    // Resetting also empties the box's edit field, so a caller that wants to keep the typed name
    // must read it beforehand and show it again.
    SendMessageW(m_port, CB_RESETCONTENT, 0, 0);
    for (const PortListing &port : m_ports.Rows())
        SendMessageW(m_port, CB_ADDSTRING, 0, LPARAM(WideText::FromUtf8(PortRows::RowText(port)).c_str()));
}

// The box shows a port by its row, or else as its name typed.
void TComSetupFrm::showPort(const std::string &name)
{
    const int row = PortRows::RowOf(m_ports.Rows(), name);
    if (row >= 0)
        SendMessageW(m_port, CB_SETCURSEL, WPARAM(row), 0);
    else
        SetWindowTextW(m_port, WideText::FromUtf8(name).c_str());
}

// The selected row of the baud rate list, or -1 (CB_ERR) when none is selected.
int TComSetupFrm::baudRow() const
{
    return int(SendMessageW(m_choices[0], CB_GETCURSEL, 0, 0));
}

// Has to run after each change of the baud rate row or the rate text, as OK's enabled state
// depends on both.
void TComSetupFrm::followBaudRate()
{
    EnableWindow(m_customRate, SetupChoices::RateFieldTakesInput(baudRow()));
    EnableWindow(m_ok, SetupChoices::OkAllowed(baudRow(), WindowTextUtf8(m_customRate)));
}

// Works only while the controls exist. The port box shows a row's text, not a bare name, so
// NameShown maps it back; a list without a selection gives row -1.
TComSettings TComSetupFrm::chosen() const
{
    SetupChoices::Answers answers;
    answers.port = m_ports.NameShown(WindowTextUtf8(m_port));
    for (size_t i = 0; i < ListOrder.size(); ++i)
        answers.rows[i] = int(SendMessageW(m_choices[i], CB_GETCURSEL, 0, 0));
    answers.rateText = WindowTextUtf8(m_customRate);
    return SetupChoices::Chosen(m_current, answers);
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
    for (const PortListing &port : m_ports.Rows())
        portRowsWidth = std::max(portRowsWidth, f.TextWidth(WideText::FromUtf8(PortRows::RowText(port))) + arrow + pad);
    // The port rows widen the field up to 360 pixels at 96 DPI and no further: rows 500 wide give
    // a field of 360, while the dropped list below still gets the full 500. The choice texts after
    // this have no such limit, so they are never cut.
    fieldWidth = std::max(fieldWidth, std::min(portRowsWidth, f.Pixels96(360)));
    for (const Settings::ChoiceKey &key : Settings::ChoiceKeys())
        for (const std::string &text : key.texts)
            fieldWidth = std::max(fieldWidth, f.TextWidth(WideText::FromUtf8(text)) + arrow + pad);
    SendMessageW(m_port, CB_SETDROPPEDWIDTH, WPARAM(std::max(portRowsWidth, fieldWidth)), 0);

    // Must match m_labels index by index, because the loop below places label i beside field i.
    std::vector<HWND> fields{m_port, m_choices[0], m_customRate};
    for (size_t i = 1; i < ListOrder.size(); ++i)
        fields.push_back(m_choices[i]);
    const int listHeight = 10 * f.LineHeight();
    RECT field;
    // A combo box's given height includes its dropped list, while its window rectangle shows only
    // the closed field. Sizing it once and reading it back gives the row height for the new font,
    // so this must follow WM_SETFONT.
    MoveWindow(m_port, 0, 0, fieldWidth, listHeight, FALSE);
    GetWindowRect(m_port, &field);
    const int fieldHeight = field.bottom - field.top;

    const int groupLeft = margin, groupTop = margin;
    int y = groupTop + f.LineHeight() + gap;
    const int labelX = groupLeft + pad, fieldX = labelX + labelWidth + gap;
    for (size_t i = 0; i < fields.size(); ++i) {
        // Centred on the field's height: a 15 pixel line beside a 23 pixel field starts 4 pixels
        // lower.
        MoveWindow(m_labels[i], labelX, y + (fieldHeight - f.LineHeight()) / 2, labelWidth, f.LineHeight(), FALSE);
        MoveWindow(fields[i], fieldX, y, fieldWidth, listHeight, FALSE);
        y += fieldHeight + gap;
    }
    const int groupWidth = fieldX + fieldWidth + pad - groupLeft;
    // y already includes the gap after the last row; it is taken off again and replaced by the
    // padding.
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
    // The frame's left and top are negative, as the client area starts at 0, 0, so the size is the
    // difference of the edges.
    const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    RECT now;
    GetWindowRect(m_dialog, &now);
    // Without centring, as on a DPI change, the top left corner stays where it is.
    POINT at{now.left, now.top};
    if (centre) { // centred on the screen the window is on
        RECT owner;
        GetWindowRect(GetWindow(m_dialog, GW_OWNER) ? GetWindow(m_dialog, GW_OWNER) : m_dialog, &owner);
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromRect(&owner, MONITOR_DEFAULTTONEAREST), &info);
        // On a work area from 0 to 1920, a dialog 400 wide starts at 760. The max keeps the left
        // and top edges visible when the dialog is larger than the screen.
        at = {std::max(info.rcWork.left, (info.rcWork.left + info.rcWork.right - size.cx) / 2),
              std::max(info.rcWork.top, (info.rcWork.top + info.rcWork.bottom - size.cy) / 2)};
    }
    SetWindowPos(m_dialog, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // The moves above asked for no repaint, so the dialog is marked for drawing once here.
    InvalidateRect(m_dialog, nullptr, TRUE);
}

INT_PTR CALLBACK TComSetupFrm::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<TComSetupFrm *>(lParam)->m_dialog = dialog;
    }
    // Messages that come before WM_INITDIALOG find no pointer yet, and FALSE leaves them to the
    // default handling.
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
            // IDOK can also come from the Enter key, so the button's state is checked here and not
            // only by the button.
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
                // The text is read before fillPorts clears the box, and the name is then put back
                // against the new rows, where its row number may differ.
                const std::string name = m_ports.Reread(WindowTextUtf8(m_port));
                fillPorts();
                showPort(name);
            }
            return TRUE;
        case IdCustomRate:
        case IdFirstChoice:
            if (HIWORD(wParam) == CBN_SELCHANGE || HIWORD(wParam) == CBN_EDITCHANGE) {
                // A choice from the list is in the field only once this message is done.
                if (HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == IdCustomRate) {
                    const LRESULT row = SendMessageW(m_customRate, CB_GETCURSEL, 0, 0);
                    const std::vector<std::string> &rates = SetupChoices::SuggestedRates();
                    // Written by hand so that followBaudRate below judges the newly picked rate
                    // and not the previous text.
                    SetWindowTextW(m_customRate, WideText::FromUtf8(rates[row >= 0 ? size_t(row) : 0]).c_str());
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
    // A template with no controls (style, extended style, count, position and size, then
    // no menu, the default class and the title): they are made and laid out from the font
    // at WM_INITDIALOG.
    std::vector<DWORD> words(16, 0);
    // The template must be aligned to a DWORD, which the vector's element type gives. Of its 64
    // bytes the header takes 18, menu and class 4 and the title with its null 12; a longer title
    // must still fit.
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
    // Cancel and a dialog that could not be created both end here, with the caller's settings
    // untouched.
    if (result != IDOK)
        return false;
    chosen = m_chosen;
    return true;
}

} // namespace

bool RunSetupDialog(HWND owner, const TComSettings &current, const PortLister &listPorts, TComSettings &chosen)
{
    TComSetupFrm dialog(current, listPorts);
    return dialog.Run(owner, chosen);
}
