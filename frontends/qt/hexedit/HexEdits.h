#pragma once

#include "HexField.h"

#include <QLineEdit>

#include <optional>
#include <string>

class QKeyEvent;

// A line edit that holds one non-negative integer of at most 32 bits in a chosen base, as
// the core's HexField and its model say (the properties and Value are HexField's): this
// class maps Qt's keys, focus reasons and clipboards to the model's questions and applies
// the answers. Every change to its text, whatever makes
// it (keys, the context menu, middle-click, drops, input methods, setText), is also judged
// by the text it really leaves: lower-case digits are taken in upper case, and anything
// else the model refuses is undone. Leaving the field re-normalises its digits; a popup or
// another window taking the focus for a while is no leaving.
class THexEdit : public QLineEdit, public HexField
{
    Q_OBJECT

public:
    explicit THexEdit(QWidget *parent = nullptr);

    // Whether typing this character (or backspace, code 8) would leave a valid text. Typed
    // keys ask it first; a descendant may refuse more, never less, since every change
    // still meets the field's rules.
    virtual bool IsValidChar(QChar key) const;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    class Guard;
    enum class KeyRole { Copy, Cut, Paste, Delete, Backspace, Character, Refused, Navigation, WindowKey };

    static KeyRole roleOf(const QKeyEvent *e);
    bool allows(KeyRole role, const QKeyEvent *e) const;
    // The character a typed key gives the line edit (upper-cased), or nothing when dropped.
    std::optional<QChar> typed(const QKeyEvent *e) const;
    // Whether the field does something with this key rather than refuse it or leave it to
    // the window.
    bool takesKey(QKeyCombination key) const;
    // The field as the model sees it; text holds its UTF-8 text while the answer is used.
    HexFieldModel::Edit edit(const std::string &text, const QKeyEvent *pasteKey = nullptr) const;
    std::string FieldText() const override;
    void ShowDigits(const std::string &digits) override;
    // The window lost the focus while this field had it: getting it back is no entering.
    bool m_awayWithWindow = false;
    // Set while the field writes its own digits, which stand even when the range is empty.
    bool m_writingOwnDigits = false;
    // The text the guard took last: what a refused text set as a whole gives way to.
    QString m_acceptedText;
};
