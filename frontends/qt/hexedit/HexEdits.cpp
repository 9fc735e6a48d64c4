#include "HexEdits.h"

#include "QtText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QValidator>

#include <optional>

namespace {

constexpr char32_t Backspace = 8;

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
        if (m_edit->m_writingOwnDigits) {
            m_edit->m_acceptedText = input;
            return Acceptable;
        }
        if (const std::optional<std::string> taken = m_edit->Model().Taken(QtText::ToUtf8(input))) {
            input = QtText::ToQString(*taken);
            m_edit->m_acceptedText = input;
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

std::string THexEdit::FieldText() const
{
    return QtText::ToUtf8(text());
}

void THexEdit::ShowDigits(const std::string &digits)
{
    const QScopedValueRollback own(m_writingOwnDigits, true);
    setText(QtText::ToQString(digits));
}

// The text is one the model took, all ASCII, so its positions count the same in UTF-8.
HexFieldModel::Edit THexEdit::edit(const std::string &text, const QKeyEvent *pasteKey) const
{
    HexFieldModel::Edit e{text, hasSelectedText() ? selectionStart() : cursorPosition(), selectionLength(), {}};
    if (pasteKey) {
        // Ctrl+Shift+Insert pastes the primary selection; the other paste keys the clipboard.
        const bool selection = pasteKey->key() == Qt::Key_Insert
                               && (pasteKey->modifiers() & Qt::ControlModifier)
                               && (pasteKey->modifiers() & Qt::ShiftModifier);
        e.clipboard = [selection]() -> std::optional<std::string> {
            const QString pasted = QGuiApplication::clipboard()->text(
                selection ? QClipboard::Selection : QClipboard::Clipboard);
            if (pasted.isEmpty())
                return std::nullopt;
            return QtText::ToUtf8(pasted);
        };
    }
    return e;
}

bool THexEdit::IsValidChar(QChar key) const
{
    const std::string current = FieldText();
    return Model().IsValidChar(key.unicode(), edit(current));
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
        return KeyRole::Refused; // Qt's other Delete keys delete words and lines
    case Qt::Key_Insert:
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
            return KeyRole::Paste; // the primary selection
        break;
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

// Each key asked of the model as the character or the key-down it stands for.
bool THexEdit::allows(KeyRole role, const QKeyEvent *e) const
{
    using Key = HexFieldModel::Key;
    const std::string current = FieldText();
    switch (role) {
    case KeyRole::Copy:
        return HexFieldModel::CanCopy();
    case KeyRole::Cut:
        return Model().CanCut(edit(current)); // checked first: a refused cut leaves the clipboard alone too
    case KeyRole::Paste:
        // Shift+Insert is the key-down guard's; the guard then still sees what is really pasted.
        if (e->key() == Qt::Key_Insert)
            return Model().KeyDown(Key::Insert, {true, false}, edit(current, e));
        return Model().Character(22, edit(current, e)).has_value();
    case KeyRole::Delete:
        return Model().KeyDown(Key::Delete, {false, (e->modifiers() & Qt::ControlModifier) != 0}, edit(current));
    case KeyRole::Backspace:
        return Model().Character(Backspace, edit(current)).has_value() && IsValidChar(QChar(Backspace));
    case KeyRole::Character:
        return typed(e).has_value();
    case KeyRole::Refused:
        if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z && (e->modifiers() & Qt::ControlModifier)) {
            const char32_t control = static_cast<char32_t>(e->key() - Qt::Key_A + 1); // Ctrl+A is 1
            return Model().Character(control, edit(current)).has_value();
        }
        return false;
    case KeyRole::Navigation:
    case KeyRole::WindowKey:
        return true;
    }
    return false;
}

std::optional<QChar> THexEdit::typed(const QKeyEvent *e) const
{
    const QString text = e->text();
    if (text.size() != 1)
        return std::nullopt;
    const std::string current = FieldText();
    const std::optional<char32_t> passed = Model().Character(text.front().unicode(), edit(current));
    // A descendant's IsValidChar may refuse more.
    if (!passed || !IsValidChar(QChar(static_cast<char16_t>(*passed))))
        return std::nullopt;
    return QChar(static_cast<char16_t>(*passed));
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
    if (role == KeyRole::Delete && (e->modifiers() & Qt::ControlModifier)) {
        del(); // Ctrl+Delete removes one character, as Delete does, not a whole word
        e->accept();
        return;
    }
    if (role == KeyRole::Character) {
        QKeyEvent upper(e->type(), e->key(), e->modifiers(), QString(*typed(e)), e->isAutoRepeat(), e->count());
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
    using FocusFrom = HexFieldModel::FocusFrom;
    const bool leftClick = e->reason() == Qt::MouseFocusReason
                           && (QGuiApplication::mouseButtons() & Qt::LeftButton);
    const bool returning = e->reason() == Qt::PopupFocusReason
                           || (e->reason() == Qt::ActiveWindowFocusReason && m_awayWithWindow);
    m_awayWithWindow = false;
    if (HexFieldModel::SelectsAllOnEnter(leftClick   ? FocusFrom::LeftButtonPress
                                         : returning ? FocusFrom::AWhileAway
                                                     : FocusFrom::Elsewhere))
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
    Left(e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason);
}
