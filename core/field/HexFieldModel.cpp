/*
 * Decides what a number field may contain without touching the control itself. The guards predict
 * the text an edit would leave and test it against the rules, returning only a verdict; the
 * control then makes the edit. The property setters change a rule and return the given text
 * rewritten under it, which the caller has to show. The radix follows from the base, and
 * SetNumBase sets both together.
 */
#include "HexFieldModel.h"

#include "AsciiText.h"
#include "EditedText.h"
#include "HexDigit.h"

#include <algorithm>

namespace {

constexpr char32_t Backspace = 8;
constexpr char32_t CtrlC = 3;
constexpr char32_t CtrlV = 22;
constexpr char32_t CtrlX = 24;

} // namespace

std::string HexFieldModel::SetNumBase(TEditBase base, std::string_view text)
{
    const uint32_t n = ValueOf(text); // read in the old base
    m_base = base;
    m_rules.radix = BaseRadix[base];
    // "FF" going from ebHex to ebDec comes back as "255", unless validation clamps it.
    return TextOf(n);
}

std::string HexFieldModel::SetMinValue(int32_t value, std::string_view text)
{
    // A negative bound becomes 0, as the field's number is unsigned.
    m_rules.minValue = std::max(value, 0);
    return Renormalised(text);
}

std::string HexFieldModel::SetMaxValue(int32_t value, std::string_view text)
{
    m_rules.maxValue = std::max(value, 0);
    return Renormalised(text);
}

std::string HexFieldModel::SetValidate(bool on, std::string_view text)
{
    m_rules.validate = on;
    return Renormalised(text);
}

uint32_t HexFieldModel::ValueOf(std::string_view text) const
{
    return HexText::TextToValue(text, m_rules.radix);
}

std::string HexFieldModel::TextOf(uint32_t value) const
{
    return HexText::ValueToText(HexText::ClampValue(value, m_rules), m_rules.radix);
}

bool HexFieldModel::IsValidText(std::string_view text) const
{
    return HexText::IsValidText(text, m_rules);
}

std::optional<std::string> HexFieldModel::Taken(std::string_view text) const
{
    // Upper-casing has to come before the test, which refuses lower-case digits.
    std::string upper = HexText::UpperCased(std::string(text));
    if (!IsValidText(upper))
        return std::nullopt;
    return upper;
}

bool HexFieldModel::IsValidChar(char32_t key, const Edit &edit) const
{
    // Deleting can be refused too: with validation on and a minimum of 16, backspace at the end of
    // hexadecimal "10" would leave "1", so the key is dropped.
    if (key == Backspace)
        return IsValidText(EditedText::Backspaced(edit.text, edit.selStart, edit.selLength));
    if (!orvane::IsUpperHexDigit(key))
        return false;
    const char digit = static_cast<char>(key);
    return IsValidText(EditedText::Inserted(edit.text, edit.selStart, edit.selLength, std::string_view(&digit, 1)));
}

// The text pasted as it will be shown: lower-case digits in upper case, as on every route.
bool HexFieldModel::CanPaste(const Edit &edit) const
{
    // An unset clipboard function is treated as a clipboard without text, since calling it would
    // throw.
    const std::optional<std::string> pasted = edit.clipboard ? edit.clipboard() : std::nullopt;
    if (!pasted)
        return true; // nothing to paste: the text stays whatever the key does
    return Taken(EditedText::Inserted(edit.text, edit.selStart, edit.selLength, *pasted)).has_value();
}

// With no selection a cut removes nothing: the text as it is is tested.
bool HexFieldModel::CanCut(const Edit &edit) const
{
    return IsValidText(EditedText::SelectionRemoved(edit.text, edit.selStart, edit.selLength));
}

bool HexFieldModel::CanDelete(const Edit &edit) const
{
    return IsValidText(EditedText::Deleted(edit.text, edit.selStart, edit.selLength));
}

std::optional<char32_t> HexFieldModel::Character(char32_t c, const Edit &edit) const
{
    switch (c) {
    case CtrlC:
        return CanCopy() ? std::optional(c) : std::nullopt;
    case CtrlV:
        return CanPaste(edit) ? std::optional(c) : std::nullopt;
    case CtrlX:
        return CanCut(edit) ? std::optional(c) : std::nullopt;
    default:
        break;
    }
    // Only ASCII is narrowed to char: U+0141 would otherwise lose its high bits and pass as "A".
    const char32_t upper = c < 0x80 ? static_cast<char32_t>(AsciiText::Upper(static_cast<char>(c))) : c;
    if (!IsValidChar(upper, edit))
        return std::nullopt;
    return upper;
}

bool HexFieldModel::KeyDown(Key key, Modifiers held, const Edit &edit) const
{
    // Shift is tested before Ctrl, so Delete with both held is judged as a cut.
    if (held.shift) {
        if (key == Key::Insert)
            return CanPaste(edit);
        if (key == Key::Delete)
            return CanCut(edit);
        return true;
    }
    if (held.ctrl) {
        if (key == Key::Insert)
            return CanCopy();
        if (key == Key::Delete)
            return CanDelete(edit);
        return true;
    }
    return key != Key::Delete || CanDelete(edit);
}

bool HexFieldModel::SelectsAllOnEnter(FocusFrom from)
{
    return from == FocusFrom::Elsewhere;
}

std::optional<std::string> HexFieldModel::OnExit(std::string_view text, bool forAWhile) const
{
    if (forAWhile)
        return std::nullopt;
    // An emptied field comes back as "0", or as the minimum when validation is on and that is
    // higher.
    return Renormalised(text);
}
