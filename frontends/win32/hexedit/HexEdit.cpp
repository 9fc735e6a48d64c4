#include "HexEdit.h"

#include "WideText.h"

#include <imm.h>

THexEdit::THexEdit(HWND edit) : GuardedEdit(edit, *this)
{
    ImmAssociateContextEx(edit, nullptr, 0);
    setValue(0);
}

bool THexEdit::Accepts(std::wstring_view text) const
{
    return m_writingOwnDigits || Model().IsValidText(WideText::ToUtf8(std::wstring(text)));
}

std::wstring THexEdit::Shown(std::wstring text) const
{
    const std::optional<std::string> taken = Model().Taken(WideText::ToUtf8(text));
    return taken ? WideText::FromUtf8(*taken) : text;
}

std::string THexEdit::FieldText() const
{
    return WideText::ToUtf8(Text());
}

void THexEdit::ShowDigits(const std::string &digits)
{
    m_writingOwnDigits = true;
    SetWindowTextW(Handle(), WideText::FromUtf8(digits).c_str());
    Accept();
    m_writingOwnDigits = false;
}

// The text is one the model took, all ASCII, so its positions count the same in UTF-8.
HexFieldModel::Edit THexEdit::edit(const std::string &text) const
{
    const Selection sel = CurrentSelection();
    return {text, sel.start, sel.length, [this]() -> std::optional<std::string> {
                const std::optional<std::wstring> pasted = ClipboardText();
                if (!pasted)
                    return std::nullopt;
                return WideText::ToUtf8(*pasted);
            }};
}

std::optional<bool> THexEdit::Admits(UINT message, WPARAM &wParam, LPARAM)
{
    using Key = HexFieldModel::Key;
    if (message != WM_CHAR && message != WM_IME_CHAR && message != WM_KEYDOWN)
        return std::nullopt;
    const std::string text = FieldText();
    switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR: { // an input method's character is typed as a key's is
        const std::optional<char32_t> passed = Model().Character(char32_t(wParam), edit(text));
        if (passed)
            wParam = WPARAM(*passed);
        return passed.has_value();
    }
    case WM_KEYDOWN: {
        // The control acts on some Ctrl+letter keys as they go down (Ctrl+A selects all):
        // each is judged as the character it types, Ctrl+A as 1.
        if (wParam >= 'A' && wParam <= 'Z' && Held(VK_CONTROL) && !Held(VK_MENU))
            return Model().Character(char32_t(wParam - 'A' + 1), edit(text)).has_value();
        const Key key = wParam == VK_INSERT ? Key::Insert : wParam == VK_DELETE ? Key::Delete : Key::Other;
        return Model().KeyDown(key, {Held(VK_SHIFT), Held(VK_CONTROL)}, edit(text));
    }
    default:
        return std::nullopt;
    }
}

bool THexEdit::Intercept(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    // Another control of this window giving or taking the focus is entering or leaving; a
    // menu, a dialog or another program holding it for a while is not.
    const auto ofThisWindow = [this](WPARAM other) {
        const HWND window = reinterpret_cast<HWND>(other);
        return window && GetAncestor(window, GA_ROOT) == GetAncestor(Handle(), GA_ROOT);
    };
    using FocusFrom = HexFieldModel::FocusFrom;
    if (message == WM_SETFOCUS) {
        const FocusFrom from = Held(VK_LBUTTON) ? FocusFrom::LeftButtonPress
                               : ofThisWindow(wParam) ? FocusFrom::Elsewhere
                                                       : FocusFrom::AWhileAway;
        if (HexFieldModel::SelectsAllOnEnter(from))
            Default(EM_SETSEL, 0, -1);
        result = Default(message, wParam, lParam);
        return true;
    }
    if (message != WM_KILLFOCUS)
        return false;
    result = Default(message, wParam, lParam);
    Left(!ofThisWindow(wParam));
    return true;
}
