/*
 * Walks the visible descendants of a window and reports, as readable lines, the places where the
 * layout does not fit. LayoutFaults gathers the controls once, tests each against its parent's
 * client area and its own text, then tests siblings in pairs, and last the window against its
 * monitor. The checks read live positions, fonts and texts, so pending layout has to be handled
 * first, which Settle does.
 */
#include "LayoutCheck.h"

#include "WideText.h"

#include <commctrl.h>

#include <algorithm>

namespace {

std::string Utf8(const std::wstring &text)
{
    return WideText::ToUtf8(text);
}

// The length leaves out the null, hence one more character for it; the second resize cuts the text
// to what was really copied.
std::wstring Text(HWND w)
{
    std::wstring text(size_t(GetWindowTextLengthW(w)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(w, text.data(), int(text.size()))));
    return text;
}

std::wstring ClassOf(HWND w)
{
    wchar_t name[64] = L"";
    GetClassNameW(w, name, 64);
    return name;
}

std::string Name(HWND w)
{
    return Utf8(ClassOf(w)) + " " + std::to_string(GetDlgCtrlID(w)) + " \"" + Utf8(Text(w)).substr(0, 30) + "\"";
}

RECT InParent(HWND w)
{
    RECT r;
    GetWindowRect(w, &r);
    // Maps both corners from the screen to the parent's client area, so the result can be compared
    // with GetClientRect and with siblings.
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

bool Inside(const RECT &inner, const RECT &outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
           && inner.bottom <= outer.bottom;
}

// Rectangles that only share an edge do not meet: 0..10 and 10..20 have an empty intersection.
bool Meet(const RECT &a, const RECT &b)
{
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

struct Measured {
    int lineHeight = 0;
    int textHeight = 0;
    int widest = 0; // of its lines
    int lines = 0;
};

// Measures in the control's own font, and puts the old one back before the DC is released. Only
// \r\n splits lines: "A\r\n" counts two, the second empty, while an empty text counts none.
Measured Measure(HWND w)
{
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, HFONT(SendMessageW(w, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    Measured m;
    m.lineHeight = tm.tmHeight + tm.tmExternalLeading;
    m.textHeight = tm.tmHeight;
    const std::wstring text = Text(w);
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        size_t end = text.find(L"\r\n", start);
        const std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        SIZE size{};
        GetTextExtentPoint32W(dc, line.c_str(), int(line.size()), &size);
        m.widest = std::max<int>(m.widest, size.cx);
        ++m.lines;
        if (end == std::wstring::npos)
            break;
        start = end + 2;
    }
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return m;
}

void CheckText(HWND w, UINT dpi, std::vector<std::string> &faults)
{
    RECT client;
    GetClientRect(w, &client);
    const int width = client.right, height = client.bottom;
    const Measured m = Measure(w);
    const std::wstring cls = ClassOf(w);
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    auto need = [&](int w0, int h0) {
        if (width < w0 || height < h0)
            faults.push_back(Name(w) + " is " + std::to_string(width) + "x" + std::to_string(height) + ", needs "
                             + std::to_string(w0) + "x" + std::to_string(h0));
    };
    if (cls == L"Button") {
        switch (style & BS_TYPEMASK) {
        case BS_GROUPBOX:
            need(m.widest + MulDiv(12, int(dpi), 96), m.lineHeight);
            break;
        case BS_AUTORADIOBUTTON:
        case BS_RADIOBUTTON: {
            // Sizes are for 96 DPI and scaled: at 144 the circle is 20 and the gap 6, so a text 50
            // wide needs 76.
            const int check = MulDiv(13, int(dpi), 96);
            need(check + MulDiv(4, int(dpi), 96) + m.widest, std::max(m.textHeight, check));
            break;
        }
        default: // a push button: its text and the frame and focus rectangle around it
            need(m.widest + MulDiv(8, int(dpi), 96), m.textHeight + MulDiv(6, int(dpi), 96));
            break;
        }
    } else if (cls == L"Static") {
        // With SS_ENDELLIPSIS the control shortens its own text, so no width is demanded, only the
        // height of one line.
        if (!(style & SS_ENDELLIPSIS))
            need(m.widest, m.lines * m.lineHeight);
        else
            need(0, m.lineHeight);
    } else if (cls == L"Edit") {
        need(m.widest, m.textHeight);
    } else if (cls == L"ComboBox") {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(w, &info);
        // rcItem is the field alone, without the drop-down button.
        if (info.rcItem.bottom - info.rcItem.top < m.textHeight)
            faults.push_back(Name(w) + "'s field is lower than its text");
    }
}

// A group box's items are drawn inside it: neither is over the other.
bool GroupAndItem(HWND a, HWND b)
{
    // The class is tested too, because the same low style bits mean something else elsewhere: in a
    // Static, 7 is SS_BLACKFRAME.
    const bool aGroup = (GetWindowLongW(a, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX && ClassOf(a) == L"Button";
    if (!aGroup)
        return false;
    RECT group = InParent(a), item = InParent(b);
    // The item must keep a pixel clear of the box's edge to count as inside. Only Button items are
    // excused; another control over a group box is still reported.
    InflateRect(&group, -1, -1);
    return Inside(item, group) && ClassOf(b) == L"Button";
}

} // namespace

std::vector<std::string> LayoutFaults(HWND window, UINT dpi)
{
    std::vector<std::string> faults;
    std::vector<HWND> shown;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM list) -> BOOL {
            // IsWindowVisible looks at the parents too, so the controls of a hidden panel are left
            // out.
            if (IsWindowVisible(child))
                reinterpret_cast<std::vector<HWND> *>(list)->push_back(child);
            return TRUE;
        },
        LPARAM(&shown));
    for (HWND w : shown) {
        RECT parent;
        GetClientRect(GetParent(w), &parent);
        if (!Inside(InParent(w), parent))
            faults.push_back(Name(w) + " reaches out of " + Name(GetParent(w)));
        CheckText(w, dpi, faults);
    }
    // Starting at i + 1 takes each pair once, so either of the two may be the group box and
    // GroupAndItem is asked both ways.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            HWND a = shown[i], b = shown[j];
            if (GetParent(a) != GetParent(b) || GroupAndItem(a, b) || GroupAndItem(b, a))
                continue;
            if (Meet(InParent(a), InParent(b)))
                faults.push_back(Name(a) + " and " + Name(b) + " meet");
        }
    RECT frame;
    GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    // The work area leaves out the taskbar, so a window partly behind it is reported.
    if (!Inside(frame, monitor.rcWork))
        faults.push_back("the window reaches off the screen's work area");
    return faults;
}

std::string ShownText(HWND label)
{
    std::wstring text = Text(label);
    for (size_t at; (at = text.find(L"\r\n")) != std::wstring::npos;)
        text.replace(at, 2, L" ");
    return Utf8(text);
}

void Settle()
{
    for (int round = 0; round < 5; ++round) {
        MSG msg;
        // The null window takes messages for all windows of the calling thread, and PeekMessageW
        // does not wait when none are queued.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}
