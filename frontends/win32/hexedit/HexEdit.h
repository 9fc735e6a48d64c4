#pragma once

#include "GuardedEdit.h"
#include "HexText.h"

#include <cstdint>

// The node address field: an EDIT holding one unsigned 32-bit number in a chosen base, its
// text always digits of that base (HexText's rules) whatever route a change takes. Typed
// letters are taken in upper case; leaving the field for another control of the window
// re-normalises its digits (another window or a menu taking the focus for a while does not).
// There is no input method on it: digits need none, and a composition shown inside the
// field would be a text the rules refuse.
class THexEdit : private GuardedEdit::Rule, public GuardedEdit
{
public:
    explicit THexEdit(HWND edit);

    TEditBase NumBase() const { return m_base; }
    void setNumBase(TEditBase base);
    int32_t MaxValue() const { return m_rules.maxValue; }
    void setMaxValue(int32_t value);
    int32_t MinValue() const { return m_rules.minValue; }
    void setMinValue(int32_t value);
    bool Validate() const { return m_rules.validate; }
    void setValidate(bool on);
    // The number the text stands for: any 32-bit pattern, 0 to FFFFFFFF.
    uint32_t Value() const;
    void setValue(uint32_t value);

private:
    bool Accepts(std::wstring_view text) const override;
    wchar_t Typed(wchar_t c) const override;
    bool Intercept(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;
    void writeValue(uint32_t value, bool rulesChanged);

    TEditBase m_base = ebHex;
    HexText::Rules m_rules;
    // Set while the field writes its own digits, which stand even when the range is empty.
    bool m_writingOwnDigits = false;
};
