/*
 * Shows a status text and a connection line as two labels inside a status bar. SetFont must come
 * before Fit and Place, which measure through the stored pointer, so the font has to outlive that
 * use. Fit wraps the status and returns the height needed; Place then positions the labels by the
 * lines Fit left. A zero m_width marks those lines as out of date.
 */
#include "StatusArea.h"

#include "TextWrap.h"
#include "UiFont.h"

#include <commctrl.h>

#include <algorithm>

namespace {

HWND Child(HWND parent, const wchar_t *cls, DWORD style, int id)
{
    // For a child window the menu argument carries the control's id.
    return CreateWindowExW(0, cls, L"", WS_CHILD | style, 0, 0, 0, 0, parent, HMENU(INT_PTR(id)),
                           HINSTANCE(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

} // namespace

StatusArea::StatusArea(HWND parent, int barId, int textId, int connectionId)
{
    // Placed by the window (no parent alignment, no size of its own), no size grip: the
    // status takes the whole width.
    m_bar = Child(parent, STATUSCLASSNAMEW, WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, barId);
    SendMessageW(m_bar, SB_SIMPLE, TRUE, 0);
    // A status may quote what the user typed: no & is taken as a mnemonic.
    m_text = Child(m_bar, WC_STATICW, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textId);
    // Made without WS_VISIBLE, so it stays hidden until ShowConnection gets a line.
    m_connection = Child(m_bar, WC_STATICW, SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS | SS_NOTIFY,
                         connectionId);
    m_live = std::make_unique<LiveRegion>(m_text);
}

void StatusArea::SetFont(const UiFont &font)
{
    m_font = &font;
    for (HWND w : {m_bar, m_text, m_connection})
        SendMessageW(w, WM_SETFONT, WPARAM(font.Handle()), TRUE);
    m_width = 0; // wrapped anew at the next fit
}

void StatusArea::ShowStatus(const std::wstring &text, const std::wstring &detail)
{
    m_status = text;
    m_width = 0;
    showLines();
    m_live->Announce(detail.empty() ? text : text + L" " + detail);
}

void StatusArea::ShowConnection(const std::wstring &line)
{
    SetWindowTextW(m_connection, line.c_str());
    ShowWindow(m_connection, line.empty() ? SW_HIDE : SW_SHOWNA);
}

int StatusArea::Fit(int width)
{
    const int padX = m_font->Pixels96(4);
    // At least 1, so a very narrow bar never matches the 0 that asks for a new wrap.
    const int lineWidth = std::max(1, width - 2 * padX);
    if (lineWidth != m_width) {
        m_width = lineWidth;
        const UiFont &font = *m_font;
        m_lines = TextWrap::Lines(m_status, lineWidth, [&font](std::wstring_view t) { return font.TextWidth(t); },
                                  MaxLines);
        showLines();
    }
    // An empty status still takes one line. Two status lines with the connection line shown make
    // three line heights, plus the padding above and below.
    const int lines = std::max<int>(1, int(m_lines.size())) + (IsWindowVisible(m_connection) ? 1 : 0);
    return lines * m_font->LineHeight() + 2 * m_font->Pixels96(3);
}

void StatusArea::showLines()
{
    if (m_width == 0)
        m_lines.assign(1, m_status); // until the next fit
    SetWindowTextW(m_text, TextWrap::Joined(m_lines).c_str());
}

void StatusArea::Place(int x, int y, int width, int height)
{
    MoveWindow(m_bar, x, y, width, height, TRUE);
    const int padX = m_font->Pixels96(4), padY = m_font->Pixels96(3);
    const int line = m_font->LineHeight();
    // The same minimum of one line as in Fit, so the connection line falls within the height Fit
    // returned.
    const int textLines = std::max<int>(1, int(m_lines.size()));
    MoveWindow(m_text, padX, padY, width - 2 * padX, textLines * line, TRUE);
    MoveWindow(m_connection, padX, padY + textLines * line, width - 2 * padX, line, TRUE);
}
