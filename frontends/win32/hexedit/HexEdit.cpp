#include "HexEdit.h"

#include "WideText.h"

#include <imm.h>

namespace {

bool Held(int key)
{
    return GetKeyState(key) < 0;
}

} // namespace

THexEdit::THexEdit(HWND edit) : GuardedEdit(edit, *this)
{
    ImmAssociateContextEx(edit, nullptr, 0);
    setValue(0);
}

bool THexEdit::Accepts(std::wstring_view text) const
{
    return m_writingOwnDigits || m_model.IsValidText(WideText::ToUtf8(std::wstring(text)));
}

std::wstring THexEdit::Shown(std::wstring text) const
{
    const std::optional<std::string> taken = m_model.Taken(WideText::ToUtf8(text));
    return taken ? WideText::FromUtf8(*taken) : text;
}

std::string THexEdit::utf8Text() const
{
    return WideText::ToUtf8(Text());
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

void THexEdit::setNumBase(TEditBase base)
{
    writeDigits(m_model.SetNumBase(base, utf8Text()), true);
}

void THexEdit::setMaxValue(int32_t value)
{
    writeDigits(m_model.SetMaxValue(value, utf8Text()), true);
}

void THexEdit::setMinValue(int32_t value)
{
    writeDigits(m_model.SetMinValue(value, utf8Text()), true);
}

void THexEdit::setValidate(bool on)
{
    writeDigits(m_model.SetValidate(on, utf8Text()), true);
}

uint32_t THexEdit::Value() const
{
    return m_model.ValueOf(utf8Text());
}

void THexEdit::setValue(uint32_t value)
{
    writeDigits(m_model.TextOf(value), false);
}

void THexEdit::writeDigits(const std::string &digits, bool rulesChanged)
{
    const std::wstring shown = WideText::FromUtf8(digits);
    // Rewriting identical digits would move the caret; after a change of rules it is wanted,
    // since it also ends the undo step taken under the old ones.
    if (shown == Text() && !rulesChanged)
        return;
    m_writingOwnDigits = true;
    SetWindowTextW(Handle(), shown.c_str());
    Accept();
    m_writingOwnDigits = false;
}

std::optional<bool> THexEdit::Admits(UINT message, WPARAM &wParam, LPARAM)
{
    using Key = HexFieldModel::Key;
    if (message != WM_CHAR && message != WM_IME_CHAR && message != WM_KEYDOWN)
        return std::nullopt;
    const std::string text = utf8Text();
    switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR: { // an input method's character is typed as a key's is
        const std::optional<char32_t> passed = m_model.Character(char32_t(wParam), edit(text));
        if (passed)
            wParam = WPARAM(*passed);
        return passed.has_value();
    }
    case WM_KEYDOWN: {
        // The control acts on some Ctrl+letter keys as they go down (Ctrl+A selects all):
        // each is judged as the character it types, Ctrl+A as 1.
        if (wParam >= 'A' && wParam <= 'Z' && Held(VK_CONTROL) && !Held(VK_MENU))
            return m_model.Character(char32_t(wParam - 'A' + 1), edit(text)).has_value();
        const Key key = wParam == VK_INSERT ? Key::Insert : wParam == VK_DELETE ? Key::Delete : Key::Other;
        return m_model.KeyDown(key, {Held(VK_SHIFT), Held(VK_CONTROL)}, edit(text));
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
    if (const std::optional<std::string> digits = m_model.OnExit(utf8Text(), !ofThisWindow(wParam)))
        writeDigits(*digits, false);
    return true;
}
