#include "HexEdits.h"

#include "HexDigit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

constexpr QChar Backspace(8);

} // namespace

THexEdit::THexEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(HexText::MaxFieldLength);
    setValue(0);
}

int THexEdit::editStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

HexText::Rules THexEdit::rules() const
{
    return {BaseRadix[m_numBase], m_validate, m_minValue, m_maxValue};
}

void THexEdit::setNumBase(TEditBase base)
{
    const int32_t n = Value();
    m_numBase = base;
    setValue(n);
}

void THexEdit::setMaxValue(int32_t value)
{
    m_maxValue = std::max(value, 0);
    renormalise();
}

void THexEdit::setMinValue(int32_t value)
{
    m_minValue = std::max(value, 0);
    renormalise();
}

void THexEdit::setValidate(bool on)
{
    m_validate = on;
    renormalise();
}

int32_t THexEdit::Value() const
{
    return HexText::TextToValue(text(), BaseRadix[m_numBase]);
}

void THexEdit::setValue(int32_t value)
{
    const QString digits = HexText::ValueToText(HexText::ClampValue(value, rules()), BaseRadix[m_numBase]);
    if (digits != text()) // rewriting identical digits would reset caret and selection
        setText(digits);
}

bool THexEdit::IsValidChar(QChar key) const
{
    const int start = editStart();
    const int length = selectionLength();
    if (key == Backspace)
        return HexText::IsValidText(HexText::TextAfterBackspace(text(), start, length), rules());
    if (!orvane::IsUpperHexDigit(key))
        return false;
    return HexText::IsValidText(HexText::TextAfterInsert(text(), start, length, key), rules());
}

bool THexEdit::CanPaste() const
{
    const QString clip = QGuiApplication::clipboard()->text();
    if (clip.isEmpty())
        return true; // nothing to paste: the edit changes nothing
    const int start = editStart();
    return HexText::IsValidText(HexText::TextAfterInsert(text(), start, selectionLength(), clip), rules());
}

bool THexEdit::CanCut() const
{
    const int start = editStart();
    return HexText::IsValidText(HexText::TextAfterRemovingSelection(text(), start, selectionLength()), rules());
}

bool THexEdit::CanDelete() const
{
    const int start = editStart();
    return HexText::IsValidText(HexText::TextAfterDelete(text(), start, selectionLength()), rules());
}

THexEdit::KeyRole THexEdit::roleOf(const QKeyEvent *e)
{
    if (e->matches(QKeySequence::Copy))
        return KeyRole::Copy;
    if (e->matches(QKeySequence::Paste))
        return KeyRole::Paste;
    if (e->matches(QKeySequence::Cut))
        return KeyRole::Cut;

    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Delete:
        if (mods == Qt::NoModifier || mods == Qt::ControlModifier)
            return KeyRole::Delete;
        return KeyRole::Refused;
    case Qt::Key_Backspace:
        return (mods & ~Qt::ShiftModifier) ? KeyRole::Refused : KeyRole::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return KeyRole::WindowKey;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return KeyRole::Navigation;
    default:
        break;
    }
    if (mods & (Qt::ControlModifier | Qt::MetaModifier))
        return KeyRole::Refused; // Ctrl+A, Ctrl+Z, word deletes and the like
    if (mods & Qt::AltModifier)
        return KeyRole::WindowKey; // mnemonics belong to the window
    if (e->text().isEmpty())
        return KeyRole::WindowKey; // function keys and other keys without a character
    return KeyRole::Character;
}

bool THexEdit::allows(KeyRole role, const QKeyEvent *e) const
{
    switch (role) {
    case KeyRole::Copy:
        return true; // copying never changes the text
    case KeyRole::Paste:
        return CanPaste();
    case KeyRole::Cut:
        return CanCut();
    case KeyRole::Delete:
        return CanDelete();
    case KeyRole::Backspace:
        return IsValidChar(Backspace);
    case KeyRole::Character: {
        const QString typed = HexText::UpperCased(e->text());
        return typed.size() == 1 && IsValidChar(typed.front());
    }
    case KeyRole::Refused:
        return false;
    case KeyRole::Navigation:
    case KeyRole::WindowKey:
        return true;
    }
    return false;
}

bool THexEdit::event(QEvent *e)
{
    // QLineEdit leaves some keys (Ctrl+Delete among them) to window shortcuts; the keys
    // this field edits with are claimed here so their guard always gets to decide.
    if (e->type() == QEvent::ShortcutOverride) {
        const KeyRole role = roleOf(static_cast<QKeyEvent *>(e));
        if (role != KeyRole::Navigation && role != KeyRole::WindowKey && role != KeyRole::Refused) {
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void THexEdit::keyPressEvent(QKeyEvent *e)
{
    const KeyRole role = roleOf(e);
    if (role == KeyRole::WindowKey) {
        e->ignore(); // Enter and the like go on to the window
        return;
    }
    if (!allows(role, e)) {
        e->accept(); // refused edits are dropped silently
        return;
    }
    if (role == KeyRole::Delete && (e->modifiers() & Qt::ControlModifier)) {
        del(); // Ctrl+Delete removes what its guard checked, not a whole word
        e->accept();
        return;
    }
    if (role == KeyRole::Character) {
        QKeyEvent upper(e->type(), e->key(), e->modifiers(), HexText::UpperCased(e->text()), e->isAutoRepeat(),
                        e->count());
        QLineEdit::keyPressEvent(&upper);
        e->setAccepted(upper.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void THexEdit::inputMethodEvent(QInputMethodEvent *e)
{
    // Input methods (dead keys, compose) commit text without key events: it is typed text
    // all the same, and gets the same check.
    const QString typed = HexText::UpperCased(e->commitString());
    if (typed.isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    const int start = editStart();
    const bool digits = std::all_of(typed.begin(), typed.end(), orvane::IsUpperHexDigit);
    if (!digits || !HexText::IsValidText(HexText::TextAfterInsert(text(), start, selectionLength(), typed), rules())) {
        QInputMethodEvent cleared; // drop the text, and end any composition on screen
        QLineEdit::inputMethodEvent(&cleared);
        e->accept();
        return;
    }
    QInputMethodEvent upper(e->preeditString(), e->attributes());
    upper.setCommitString(typed, e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&upper);
}

void THexEdit::focusInEvent(QFocusEvent *e)
{
    const bool leftClick = e->reason() == Qt::MouseFocusReason
                           && (QGuiApplication::mouseButtons() & Qt::LeftButton);
    const bool returning = e->reason() == Qt::PopupFocusReason
                           || (e->reason() == Qt::ActiveWindowFocusReason && m_awayWithWindow);
    m_awayWithWindow = false;
    if (!leftClick && !returning)
        selectAll();
    QLineEdit::focusInEvent(e);
}

void THexEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // A popup (the context menu) or another window takes the focus only for a while; the
    // context menu's action still works on the text and selection as they are.
    if (e->reason() == Qt::ActiveWindowFocusReason)
        m_awayWithWindow = true;
    else if (e->reason() != Qt::PopupFocusReason)
        renormalise();
}
