#pragma once

#include "HexFieldModel.h"

#include <cstdint>
#include <string>

// The number field's properties over the text of the control that shows it. A front end's
// edit control derives from this, gives it its text, and shows the digits it writes; the
// control's guards ask Model(). Every write re-normalises the text, so the number lives in
// the text alone.
class HexField
{
public:
    TEditBase NumBase() const { return m_model.NumBase(); }
    void setNumBase(TEditBase base) { write(m_model.SetNumBase(base, FieldText()), true); }
    int32_t MaxValue() const { return m_model.MaxValue(); }
    void setMaxValue(int32_t value) { write(m_model.SetMaxValue(value, FieldText()), true); }
    int32_t MinValue() const { return m_model.MinValue(); }
    void setMinValue(int32_t value) { write(m_model.SetMinValue(value, FieldText()), true); }
    bool Validate() const { return m_model.Validate(); }
    void setValidate(bool on) { write(m_model.SetValidate(on, FieldText()), true); }
    // The number the text stands for: any 32-bit pattern, 0 to FFFFFFFF.
    uint32_t Value() const { return m_model.ValueOf(FieldText()); }
    void setValue(uint32_t value) { write(m_model.TextOf(value), false); }

protected:
    HexField() = default;
    virtual ~HexField() = default;
    HexField(const HexField &) = delete;
    HexField &operator=(const HexField &) = delete;

    // The control's text, UTF-8.
    virtual std::string FieldText() const = 0;
    // Puts digits the field writes in the control; they stand even where the rules refuse
    // them (an empty range).
    virtual void ShowDigits(const std::string &digits) = 0;

    const HexFieldModel &Model() const { return m_model; }

    // The focus left the field: its text re-normalised, unless the focus went only for a
    // while (a popup, a dialog, another window).
    void Left(bool forAWhile)
    {
        if (const std::optional<std::string> digits = m_model.OnExit(FieldText(), forAWhile))
            write(*digits, false);
    }

private:
    // Identical digits are left alone, as rewriting them would move the caret; after a change
    // of rules they are written again, which also ends an undo history kept under the old ones.
    void write(const std::string &digits, bool rulesChanged)
    {
        if (rulesChanged || digits != FieldText())
            ShowDigits(digits);
    }

    HexFieldModel m_model;
};
