#pragma once

#include "HexText.h"

#include <QLineEdit>

class QKeyEvent;

// A line edit that holds one non-negative integer in a chosen base and refuses every
// keyboard edit that would leave anything but digits (or, with Validate, an out-of-range
// number) in it. Edits from elsewhere (context menu, drops) pass and are re-normalised
// when the focus moves to another control. A popup or another window taking the focus
// for a while is no leaving: the text and selection stay as they are.
class THexEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit THexEdit(QWidget *parent = nullptr);

    TEditBase NumBase() const { return m_numBase; }
    void setNumBase(TEditBase base);
    int32_t MaxValue() const { return m_maxValue; }
    void setMaxValue(int32_t value);
    int32_t MinValue() const { return m_minValue; }
    void setMinValue(int32_t value);
    bool Validate() const { return m_validate; }
    void setValidate(bool on);
    int32_t Value() const;
    void setValue(int32_t value);

    // Whether typing this character (or backspace, code 8) would leave a valid text.
    virtual bool IsValidChar(QChar key) const;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    enum class KeyRole { Copy, Paste, Cut, Delete, Backspace, Character, Refused, Navigation, WindowKey };

    static KeyRole roleOf(const QKeyEvent *e);
    bool allows(KeyRole role, const QKeyEvent *e) const;
    HexText::Rules rules() const;
    // Characters before the caret or the selection: where an edit takes effect.
    int editStart() const;
    void renormalise() { setValue(Value()); }

    bool CanPaste() const;
    bool CanCut() const;
    bool CanDelete() const;

    TEditBase m_numBase = ebHex;
    int32_t m_minValue = 0;
    int32_t m_maxValue = 0;
    bool m_validate = false;
    // The window lost the focus while this field had it: getting it back is no entering.
    bool m_awayWithWindow = false;
};
