#include "HexEdit.h"

#include "WideText.h"

#include <imm.h>

#include <algorithm>

namespace {

// The field's text as the rules read it: ASCII, or a text no rule accepts.
bool AsAscii(std::wstring_view text, std::string &ascii)
{
    ascii.clear();
    for (const wchar_t c : text) {
        if (c > 0x7F)
            return false;
        ascii += char(c);
    }
    return true;
}

} // namespace

THexEdit::THexEdit(HWND edit) : GuardedEdit(edit, *this)
{
    ImmAssociateContextEx(edit, nullptr, 0);
    setValue(0);
}

bool THexEdit::Accepts(std::wstring_view text) const
{
    std::string ascii;
    return m_writingOwnDigits || (AsAscii(text, ascii) && HexText::IsValidText(ascii, m_rules));
}

wchar_t THexEdit::Typed(wchar_t c) const
{
    return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c;
}

void THexEdit::setNumBase(TEditBase base)
{
    const uint32_t n = Value();
    m_base = base;
    m_rules.radix = BaseRadix[base];
    writeValue(n, true);
}

void THexEdit::setMaxValue(int32_t value)
{
    m_rules.maxValue = std::max(value, 0);
    writeValue(Value(), true);
}

void THexEdit::setMinValue(int32_t value)
{
    m_rules.minValue = std::max(value, 0);
    writeValue(Value(), true);
}

void THexEdit::setValidate(bool on)
{
    m_rules.validate = on;
    writeValue(Value(), true);
}

uint32_t THexEdit::Value() const
{
    return HexText::TextToValue(WideText::ToUtf8(Text()), m_rules.radix);
}

void THexEdit::setValue(uint32_t value)
{
    writeValue(value, false);
}

void THexEdit::writeValue(uint32_t value, bool rulesChanged)
{
    const std::wstring digits =
        WideText::FromUtf8(HexText::ValueToText(HexText::ClampValue(value, m_rules), m_rules.radix));
    // Rewriting identical digits would move the caret; after a change of rules it is wanted,
    // since it also ends the undo step taken under the old ones.
    if (digits == Text() && !rulesChanged)
        return;
    m_writingOwnDigits = true;
    SetWindowTextW(Handle(), digits.c_str());
    Accept();
    m_writingOwnDigits = false;
}

bool THexEdit::Intercept(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    if (message != WM_KILLFOCUS)
        return false;
    result = Default(message, wParam, lParam);
    // Leaving for another control of this window is leaving; a menu, a dialog or another
    // program taking the focus for a while is not.
    const HWND to = reinterpret_cast<HWND>(wParam);
    if (to && GetAncestor(to, GA_ROOT) == GetAncestor(Handle(), GA_ROOT))
        setValue(Value());
    return true;
}
