#include "HexEdits.h"

#include "HexDigit.h"
#include "QtText.h"

#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QValidator>

#include <algorithm>

namespace {

constexpr QChar Backspace(8);

// Lower-case digits are taken in upper case, by the field's own rule.
QString upperCased(const QString &text)
{
    return QtText::ToQString(HexText::UpperCased(QtText::ToUtf8(text)));
}

} // namespace

// Every change to the text passes here, whatever made it, and is judged on the text it
// really leaves: after the length limit has cut it, with the clipboard or selection that
// was really pasted.
class THexEdit::Guard : public QValidator
{
public:
    explicit Guard(THexEdit *edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString &input, int &pos) const override
    {
        const QString upper = upperCased(input);
        if (m_edit->m_writingOwnDigits || HexText::IsValidText(QtText::ToUtf8(upper), m_edit->rules())) {
            input = upper;
            m_edit->m_acceptedText = upper;
            return Acceptable;
        }
        // An edit has just added its steps to the undo history, and Qt takes a refused
        // edit back along them: text, caret and selection as they were. A text set as a
        // whole (setText, undo) has no such way back: the last text taken returns. A redo
        // only replays texts taken under the rules in force, since new rules end the history.
        if (m_edit->isUndoAvailable() && !m_edit->isRedoAvailable())
            return Invalid;
        input = m_edit->m_acceptedText;
        pos = static_cast<int>(input.size());
        return Acceptable;
    }

private:
    THexEdit *m_edit;
};

THexEdit::THexEdit(QWidget *parent) : QLineEdit(parent)
{
    // Qt cuts a long paste to the length limit before the guard sees it, and 0...01F cut
    // short is another number. With the limit one above the rules', whatever Qt cuts is
    // still too long, so the rules refuse it whole (and a pasted megabyte costs no more
    // than that).
    setMaxLength(HexText::MaxFieldLength + 1);
    setValidator(new Guard(this));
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
    const uint32_t n = Value();
    m_numBase = base;
    writeValue(n, true);
}

void THexEdit::setMaxValue(int32_t value)
{
    m_maxValue = std::max(value, 0);
    applyRules();
}

void THexEdit::setMinValue(int32_t value)
{
    m_minValue = std::max(value, 0);
    applyRules();
}

void THexEdit::setValidate(bool on)
{
    m_validate = on;
    applyRules();
}

uint32_t THexEdit::Value() const
{
    return HexText::TextToValue(QtText::ToUtf8(text()), BaseRadix[m_numBase]);
}

void THexEdit::setValue(uint32_t value)
{
    writeValue(value, false);
}

void THexEdit::writeValue(uint32_t value, bool rulesChanged)
{
    const QString digits = QtText::ToQString(HexText::ValueToText(HexText::ClampValue(value, rules()), BaseRadix[m_numBase]));
    // Rewriting identical digits would reset caret and selection; after a change of rules
    // it is wanted, since it also clears the undo steps taken under the old ones.
    if (digits == text() && !rulesChanged)
        return;
    const QScopedValueRollback own(m_writingOwnDigits, true);
    setText(digits);
}

// The text is one the rules took, all ASCII, so its positions count the same in UTF-8.
bool THexEdit::IsValidChar(QChar key) const
{
    const int start = editStart();
    const int length = selectionLength();
    const std::string current = QtText::ToUtf8(text());
    if (key == Backspace)
        return HexText::IsValidText(HexText::TextAfterBackspace(current, start, length), rules());
    if (!orvane::IsUpperHexDigit(key.unicode()))
        return false;
    return HexText::IsValidText(
        HexText::TextAfterInsert(current, start, length, std::string(1, static_cast<char>(key.unicode()))), rules());
}

bool THexEdit::CanCut() const
{
    return HexText::IsValidText(
        HexText::TextAfterRemovingSelection(QtText::ToUtf8(text()), editStart(), selectionLength()), rules());
}

THexEdit::KeyRole THexEdit::roleOf(const QKeyEvent *e)
{
    if (e->matches(QKeySequence::Copy))
        return KeyRole::Copy;
    if (e->matches(QKeySequence::Paste))
        return KeyRole::Edit; // the guard sees what is really pasted, clipboard or selection
    if (e->matches(QKeySequence::Cut))
        return KeyRole::Cut;

    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Delete:
        if (mods == Qt::NoModifier || mods == Qt::ControlModifier)
            return KeyRole::Edit;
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
        return KeyRole::Refused; // select all, undo, redo, word and line deletes and the like
    if (mods & Qt::AltModifier)
        return KeyRole::WindowKey; // mnemonics belong to the window
    if (e->text().isEmpty())
        return KeyRole::WindowKey; // function keys and other keys without a character
    return KeyRole::Character;
}

bool THexEdit::allows(KeyRole role, const QKeyEvent *e) const
{
    switch (role) {
    case KeyRole::Cut:
        return CanCut(); // checked first: a refused cut leaves the clipboard alone too
    case KeyRole::Backspace:
        return IsValidChar(Backspace);
    case KeyRole::Character: {
        const QString typed = upperCased(e->text());
        return typed.size() == 1 && IsValidChar(typed.front());
    }
    case KeyRole::Refused:
        return false;
    case KeyRole::Copy:
    case KeyRole::Edit:
    case KeyRole::Navigation:
    case KeyRole::WindowKey:
        return true;
    }
    return false;
}

bool THexEdit::event(QEvent *e)
{
    // QLineEdit leaves some keys (Ctrl+Delete among them) to window shortcuts; the keys
    // this field edits with are claimed here so the field always gets to decide.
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
    if (e->key() == Qt::Key_Delete && role == KeyRole::Edit && (e->modifiers() & Qt::ControlModifier)) {
        del(); // Ctrl+Delete removes one character, as Delete does, not a whole word
        e->accept();
        return;
    }
    if (role == KeyRole::Character) {
        QKeyEvent upper(e->type(), e->key(), e->modifiers(), upperCased(e->text()), e->isAutoRepeat(), e->count());
        QLineEdit::keyPressEvent(&upper);
        e->setAccepted(upper.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// The line edit's own menu, its actions checked like every edit; a key shown beside an
// action is one the field takes for it, so Undo, Redo and Select All show none.
void THexEdit::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu();
    for (QAction *action : menu->actions()) {
        const qsizetype tab = action->text().indexOf(u'\t'); // "&Undo\tCtrl+Z"
        if (tab < 0)
            continue;
        const QKeySequence shown(action->text().mid(tab + 1), QKeySequence::NativeText);
        if (shown.isEmpty() || !takesKey(shown[0]))
            action->setText(action->text().left(tab));
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

bool THexEdit::takesKey(QKeyCombination key) const
{
    const QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    const KeyRole role = roleOf(&press);
    return role != KeyRole::Refused && role != KeyRole::WindowKey;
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
        setValue(Value()); // re-normalise: digits as the field writes them
}
