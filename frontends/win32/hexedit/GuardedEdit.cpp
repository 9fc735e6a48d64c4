#include "GuardedEdit.h"

#include "EditedText.h"

#include <commctrl.h>

#include <optional>

namespace {

constexpr UINT_PTR SubclassId = 0x4f52; // any number of ours, one per control

// The clipboard's text, or nothing when it holds none.
std::optional<std::wstring> ClipboardTextOf(HWND owner)
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner))
        return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
            // The text ends at its first NUL, as the control itself reads it.
            const size_t room = GlobalSize(data) / sizeof(wchar_t);
            text = std::wstring(chars, wcsnlen(chars, room));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Messages that change no text, which come often (painting, the mouse, the caret's blink)
// or which judging itself sends.
bool ReadsOnly(UINT message)
{
    switch (message) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case EM_GETSEL:
    case WM_GETDLGCODE:
    case WM_GETFONT:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_TIMER:
    case WM_GETOBJECT:
        return true;
    default:
        return false;
    }
}

} // namespace

GuardedEdit::GuardedEdit(HWND edit, const Rule &rule) : m_edit(edit), m_rule(rule)
{
    SendMessageW(m_edit, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    m_accepted = current();
    SetWindowSubclass(m_edit, Proc, SubclassId, reinterpret_cast<DWORD_PTR>(this));
}

GuardedEdit::~GuardedEdit()
{
    if (IsWindow(m_edit))
        RemoveWindowSubclass(m_edit, Proc, SubclassId);
}

std::wstring GuardedEdit::Text() const
{
    std::wstring text(size_t(GetWindowTextLengthW(m_edit)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(m_edit, text.data(), int(text.size()))));
    return text;
}

GuardedEdit::Snapshot GuardedEdit::current() const
{
    Snapshot s;
    s.text = Text();
    SendMessageW(m_edit, EM_GETSEL, WPARAM(&s.selStart), LPARAM(&s.selEnd));
    return s;
}

GuardedEdit::Selection GuardedEdit::CurrentSelection() const
{
    DWORD start = 0, end = 0;
    SendMessageW(m_edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    return {int(start), int(end - start)};
}

LRESULT CALLBACK GuardedEdit::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    auto *guard = reinterpret_cast<GuardedEdit *>(self);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, Proc, SubclassId);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    return guard->route(message, wParam, lParam);
}

LRESULT GuardedEdit::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefSubclassProc(m_edit, message, wParam, lParam);
}

bool GuardedEdit::Intercept(UINT, WPARAM, LPARAM, LRESULT &)
{
    return false;
}

std::optional<bool> GuardedEdit::Admits(UINT, WPARAM &, LPARAM)
{
    return std::nullopt;
}

std::optional<std::wstring> GuardedEdit::ClipboardText() const
{
    return ClipboardTextOf(m_edit);
}

LRESULT GuardedEdit::route(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (Intercept(message, wParam, lParam, result))
        return result;
    const std::optional<bool> admitted = m_restoring ? std::optional(true) : Admits(message, wParam, lParam);
    if (!admitted.value_or(allowedBefore(message, wParam, lParam)))
        return message == WM_SETTEXT ? FALSE : 0;
    std::wstring shown; // a text set as a whole is set as the rule shows it
    if (message == WM_SETTEXT && !m_restoring && lParam) {
        shown = m_rule.Shown(reinterpret_cast<const wchar_t *>(lParam));
        lParam = LPARAM(shown.c_str());
    }
    ++m_depth;
    result = Default(message, wParam, lParam);
    --m_depth;
    // Whatever the message did, judged once it is done (a paste inside Ctrl+V is judged
    // with the key that made it); the messages that only read, or that judging sends, are not.
    if (m_depth == 0 && !m_judging && !ReadsOnly(message))
        judge();
    return result;
}

bool GuardedEdit::takes(std::wstring text) const
{
    return m_rule.Accepts(m_rule.Shown(std::move(text)));
}

bool GuardedEdit::acceptsInsert(std::wstring_view inserted) const
{
    const std::wstring text = Text();
    const Selection sel = CurrentSelection();
    return takes(EditedText::Inserted(std::wstring_view(text), sel.start, sel.length, inserted));
}

bool GuardedEdit::acceptsPaste() const
{
    const std::optional<std::wstring> pasted = ClipboardText();
    return !pasted || acceptsInsert(*pasted);
}

bool GuardedEdit::acceptsCut() const
{
    const std::wstring text = Text();
    const Selection sel = CurrentSelection();
    return takes(EditedText::SelectionRemoved(std::wstring_view(text), sel.start, sel.length));
}

bool GuardedEdit::allowedBefore(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_restoring)
        return true;
    const auto removal = [this](auto edited) {
        const std::wstring text = Text();
        const Selection sel = CurrentSelection();
        return takes(edited(std::wstring_view(text), sel.start, sel.length));
    };
    switch (message) {
    case WM_IME_CHAR:
        return wParam >= L' ' && wParam != 127 && acceptsInsert(std::wstring(1, wchar_t(wParam)));
    case WM_CHAR:
        switch (wParam) {
        case 3:  // Ctrl+C copies
        case 1:  // Ctrl+A selects all
        case 26: // Ctrl+Z undoes, judged by what it leaves
            return true;
        case 22: // Ctrl+V
            return acceptsPaste();
        case 24: // Ctrl+X
            return acceptsCut();
        case 8:
            return removal(EditedText::Backspaced<wchar_t>);
        default:
            // Other control characters insert nothing a rule could want (127 is what
            // Ctrl+Backspace types: a box, not a deletion).
            if (wParam < L' ' || wParam == 127)
                return false;
            return acceptsInsert(std::wstring(1, wchar_t(wParam)));
        }
    case WM_PASTE:
        return acceptsPaste();
    case WM_CUT:
    case WM_CLEAR:
        return acceptsCut();
    case EM_REPLACESEL:
        return acceptsInsert(lParam ? reinterpret_cast<const wchar_t *>(lParam) : L"");
    case WM_SETTEXT:
        return takes(lParam ? reinterpret_cast<const wchar_t *>(lParam) : L"");
    case WM_KEYDOWN:
        if (wParam == VK_INSERT && Held(VK_SHIFT) && !Held(VK_CONTROL))
            return acceptsPaste();
        if (wParam == VK_DELETE && Held(VK_SHIFT)) // Shift+Delete cuts
            return acceptsCut();
        if (wParam == VK_DELETE && !Held(VK_CONTROL))
            return removal(EditedText::Deleted<wchar_t>);
        return true;
    default:
        return true;
    }
}

void GuardedEdit::Changed()
{
    if (m_depth == 0 && !m_judging)
        judge();
}

void GuardedEdit::Accept()
{
    m_accepted = current();
}

void GuardedEdit::judge()
{
    m_judging = true;
    Snapshot now = current();
    m_judging = false;
    if (now.text == m_accepted.text) {
        m_accepted = std::move(now); // the caret moved: where a refused edit returns to
        return;
    }
    std::wstring shown = m_rule.Shown(now.text);
    if (m_rule.Accepts(shown)) {
        if (shown != now.text) { // taken as the rule shows it, caret and selection kept
            m_restoring = m_judging = true;
            DefSubclassProc(m_edit, WM_SETTEXT, 0, LPARAM(shown.c_str()));
            DefSubclassProc(m_edit, EM_SETSEL, now.selStart, now.selEnd);
            m_restoring = m_judging = false;
            now.text = std::move(shown);
        }
        m_accepted = std::move(now);
        return;
    }
    m_restoring = m_judging = true;
    DefSubclassProc(m_edit, WM_SETTEXT, 0, LPARAM(m_accepted.text.c_str()));
    DefSubclassProc(m_edit, EM_SETSEL, m_accepted.selStart, m_accepted.selEnd);
    m_restoring = m_judging = false;
}
