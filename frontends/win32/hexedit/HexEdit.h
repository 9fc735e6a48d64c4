#pragma once

#include "GuardedEdit.h"
#include "HexField.h"

#include <cstdint>

// The node address field: an EDIT holding one unsigned 32-bit number in a chosen base, as
// the core's HexField and its model say (the properties and Value are HexField's). This
// class asks the model about each typed character, each key going down, entering and
// leaving, and applies its answers; every other route a change takes is judged by the text
// it leaves (GuardedEdit), lower-case digits shown in upper case. Leaving the field for another control of the window re-normalises its digits
// (another window or a menu taking the focus for a while does not). There is no input method
// on it: digits need none, and a composition shown inside the field would be a text the
// rules refuse.
class THexEdit : private GuardedEdit::Rule, public GuardedEdit, public HexField
{
public:
    explicit THexEdit(HWND edit);

private:
    bool Accepts(std::wstring_view text) const override;
    std::wstring Shown(std::wstring text) const override;
    bool Intercept(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;
    std::optional<bool> Admits(UINT message, WPARAM &wParam, LPARAM lParam) override;
    // The field as the model sees it; text holds its UTF-8 text while the answer is used.
    HexFieldModel::Edit edit(const std::string &text) const;
    std::string FieldText() const override;
    void ShowDigits(const std::string &digits) override;

    // Set while the field writes its own digits, which stand even when the range is empty.
    bool m_writingOwnDigits = false;
};
