// The number field as a user drives it: real key events through Qt Test, the real
// clipboard, real focus changes.
#include "QtPrinters.h"
#include "TestSupport.h"
#include "HexEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A shown, active window with the field and a second control to move the focus to.
class HexEditTest : public testing::Test
{
public:
    // Qt parenting does the clean-up: the layout and both fields belong to the window, so the raw
    // pointers are not deleted here. A window that fails to become active ends the set-up with a
    // fatal failure, and the test body then does not run. The tests that move the focus away rely
    // on the focus starting in the field.
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new THexEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        ASSERT_TRUE(ShowActive(window));
        edit->setFocus();
    }

    // Puts a text in the field the way a program would, with caret or selection.
    void given(const QString &text, int selStart, int selLength = 0)
    {
        // The text passes the field's own check, so it has to be valid under the base and range
        // set at that moment, and already in upper case: "1f" would come back as "1F" and fail the
        // comparison. A failure here ends only this helper, not the test that called it.
        edit->setText(text);
        ASSERT_EQ(edit->text(), text) << "the field refused the starting text";
        // A length of 0 means a bare caret at selStart.
        if (selLength > 0)
            edit->setSelection(selStart, selLength);
        else
            edit->setCursorPosition(selStart);
    }

    // Base, bounds, then validation: the bounds are numbers and are not applied until validation
    // is on, so switching it on last fits the current text to the finished range once. Coming from
    // "0" with 10 to 100, the field is in range before a test puts its own text in. Validation and
    // base stay as set until a test changes them back.
    void useDecimalRange(int32_t min, int32_t max)
    {
        edit->setNumBase(ebDec);
        edit->setMinValue(min);
        edit->setMaxValue(max);
        edit->setValidate(true);
    }

    // Chooses an item (Paste, Undo, Delete...) of the field's own context menu.
    void chooseFromContextMenu(const QString &item)
    {
        // The event is sent synchronously, and the menu is then picked up as the active popup.
        // That works because the field shows its menu without waiting for it to close; a menu run
        // modally would keep sendEvent from returning.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(2, 5), edit->mapToGlobal(QPoint(2, 5)));
        QApplication::sendEvent(edit, &request);
        QWidget *menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr) << "no context menu";
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions())
            if (action->text().section(u'\t', 0, 0).remove(u'&') == item) // "&Paste\tCtrl+V"
                chosen = action;
        ASSERT_NE(chosen, nullptr) << item.toStdString();
        // Triggering the action runs it at once, through the same path as a click on the item, and
        // a disabled action does nothing. The popup is closed afterwards so that the next step
        // does not find it still active.
        chosen->trigger();
        menu->close();
    }

    // Drops text from another program near the right end of the field, after its text.
    void dropAtEnd(const QString &text)
    {
        // The data lives on the stack, which is enough because both events are delivered before
        // this function returns. The enter event has to come first: Qt hands a drop to the widget
        // that accepted the drag when it entered.
        QMimeData data;
        data.setText(text);
        // Three pixels inside the right edge and halfway down, so with a short text the drop
        // position is behind the last digit and the dropped text is appended.
        const QPointF at(edit->width() - 3, edit->height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
    }

    // These members are public because the route tables hold lambdas that take a HexEditTest
    // reference. Each test is a class derived from this one, and C++ would not let it reach
    // protected members through a reference to the base.
    QWidget window;
    THexEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};

// The digits each property write leaves are the core's (hex_field_test); here, that the
// field shows them and reads its Value back from them.
TEST_F(HexEditTest, PropertyWritesShowTheModelsDigits)
{
    // A new field shows 0 in hexadecimal with validation off; many tests below count on these
    // defaults and set none of them.
    EXPECT_EQ(edit->text(), "0");
    edit->setValue(0xFFFFFFFFu);
    EXPECT_EQ(edit->text(), "FFFFFFFF");
    EXPECT_EQ(edit->Value(), 0xFFFFFFFFu);
    edit->setNumBase(ebDec);
    EXPECT_EQ(edit->text(), "4294967295");
    edit->setNumBase(ebOct);
    // 255 is 3*64 + 7*8 + 7, hence 377 in octal; the later change to hexadecimal keeps the number
    // and rewrites it as FF.
    edit->setValue(255);
    EXPECT_EQ(edit->text(), "377");
    EXPECT_EQ(edit->Value(), 255u);
    edit->setNumBase(ebHex);
    EXPECT_EQ(edit->text(), "FF");

    // Bounds are held as numbers from 0 up, so a negative minimum is stored as 0.
    edit->setMinValue(-7);
    EXPECT_EQ(edit->MinValue(), 0);
    edit->setMinValue(16);
    edit->setMaxValue(32);
    EXPECT_EQ(edit->text(), "FF") << "without validation the range is not applied";
    // From here the range is 16 to 32 and the digits are hexadecimal. FF is 255 and comes down to
    // the maximum, 32, shown as 20. Lowering the maximum to 24 pulls it down again to 18, and
    // writing 3 lifts it to the minimum, 16, shown as 10.
    edit->setValidate(true);
    EXPECT_TRUE(edit->Validate());
    EXPECT_EQ(edit->text(), "20") << "turning validation on re-normalises";
    edit->setMaxValue(24);
    EXPECT_EQ(edit->text(), "18");
    edit->setValue(3);
    EXPECT_EQ(edit->text(), "10");
}

// One row: the starting text has to be valid in the given base, the caret is an index into it, and
// the typed characters go in one key at a time, so each is taken or dropped on its own.
struct TypingCase {
    const char *name;
    TEditBase base;
    const char *before;
    int caret;
    const char *typed;
    const char *after;
};

TEST_F(HexEditTest, TypedCharactersAreUpperCasedOrDropped)
{
    // Two rows mix both outcomes. In binary, 0121 typed after 1 gives 10, then 101, the 2 is
    // dropped, and the last 1 makes 1011. In decimal, a 6 after 429496729 would make 4294967296,
    // one past 32 bits, and is dropped, while the 5 that follows still fits.
    const TypingCase cases[] = {
        {"lower-case letter becomes upper case", ebHex, "", 0, "a", "A"},
        {"letter past F is dropped", ebHex, "1", 1, "g", "1"},
        {"space is dropped", ebHex, "1", 1, " ", "1"},
        {"punctuation is dropped", ebHex, "1", 1, "-+.x", "1"},
        {"digit inserted at the caret", ebHex, "12", 1, "f", "1F2"},
        {"9 is no octal digit", ebOct, "7", 1, "9", "7"},
        {"A is no decimal digit", ebDec, "7", 1, "A", "7"},
        {"binary takes 0 and 1 only", ebBin, "1", 1, "0121", "1011"},
        {"no ninth significant hex digit", ebHex, "12345678", 8, "9", "12345678"},
        {"leading zeros are no digits of the value", ebHex, "00000001", 0, "0", "000000001"},
        {"2^32 - 1 is the largest number", ebDec, "429496729", 9, "65", "4294967295"},
    };
    for (const auto &c : cases) {
        // The base is set before the text, since the text is checked against the base in force.
        edit->setNumBase(c.base);
        given(QString::fromLatin1(c.before), c.caret);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), c.after) << c.name;
    }
}

TEST_F(HexEditTest, RangeCheckRefusesDigitsThatLeaveTheRange)
{
    // The maximum itself is allowed: 10 followed by 0 makes 100 and is taken, and one more 0 is
    // dropped.
    useDecimalRange(0, 100);
    given("10", 2);
    QTest::keyClick(edit, Qt::Key_0);
    EXPECT_EQ(edit->text(), "100");
    QTest::keyClick(edit, Qt::Key_0);
    EXPECT_EQ(edit->text(), "100"); // 1000 is out of range
}

TEST_F(HexEditTest, BackspaceAndDeleteAreGuardedAtEveryPosition)
{
    // Validation is off here, so every one of these deletions leaves a valid text and goes
    // through; the rows pin down which digits go. With a selection, the key removes the selection
    // and nothing beside it.
    const struct {
        const char *name;
        const char *before;
        int selStart, selLength;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *after;
    } cases[] = {
        {"backspace in the middle", "123", 2, 0, Qt::Key_Backspace, Qt::NoModifier, "13"},
        {"backspace on a selection", "1234", 1, 2, Qt::Key_Backspace, Qt::NoModifier, "14"},
        {"delete at the start", "123", 0, 0, Qt::Key_Delete, Qt::NoModifier, "23"},
        {"delete on a selection", "1234", 1, 2, Qt::Key_Delete, Qt::NoModifier, "14"},
        // Ctrl+Delete removes what its guard checks: one digit, not the whole word
        {"ctrl+delete", "1234", 1, 0, Qt::Key_Delete, Qt::ControlModifier, "134"},
    };
    for (const auto &c : cases) {
        given(QString::fromLatin1(c.before), c.selStart, c.selLength);
        QTest::keyClick(edit, c.key, c.mods);
        EXPECT_EQ(edit->text(), c.after) << c.name;
    }
}

TEST_F(HexEditTest, DeletionsThatLeaveTheRangeAreRefused)
{
    // The keys below cover plain deletion and both cut shortcuts, Ctrl+X and Shift+Delete. The
    // starting text is put back for each key, so a refusal is judged from the same state every
    // time.
    useDecimalRange(10, 100);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {
        {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_Delete, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_Delete, Qt::ShiftModifier},
    };
    for (const auto &k : keys) {
        given("15", 1, 1); // removing the 5 leaves 1, below the minimum
        QTest::keyClick(edit, k.key, k.mods);
        EXPECT_EQ(edit->text(), "15") << QKeySequence(k.key | k.mods).toString().toStdString();
    }
}

TEST_F(HexEditTest, ClipboardKeysPasteOnlyValidText)
{
    // The text goes in between 1 and 2, so FF gives 1FF2 and ff gives the same in upper case. One
    // bad character refuses the whole paste: 0G does not leave its 0 behind.
    const struct {
        const char *clipboard;
        bool accepted;
    } cases[] = {{"FF", true}, {"ff", true}, {"1 2", false}, {"1\n2", false}, {"0G", false}};
    const QKeyCombination pasteKeys[] = {Qt::ControlModifier | Qt::Key_V, Qt::ShiftModifier | Qt::Key_Insert};
    for (const auto &c : cases) {
        for (const auto key : pasteKeys) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
            given("12", 1);
            QTest::keyClick(edit, key.key(), key.keyboardModifiers());
            const QString expected = c.accepted ? "1" + QString::fromLatin1(c.clipboard).toUpper() + "2" : "12";
            EXPECT_EQ(edit->text(), expected) << c.clipboard << " with " << QKeySequence(key).toString().toStdString();
        }
    }
}

TEST_F(HexEditTest, CopyAlwaysWorksAndCutIsGuarded)
{
    for (const auto key : {Qt::ControlModifier | Qt::Key_C, Qt::ControlModifier | Qt::Key_Insert}) {
        // Cleared for each key, so that the B found afterwards was copied by this key and is not
        // left over from the one before.
        QGuiApplication::clipboard()->clear();
        given("ABC", 1, 1);
        QTest::keyClick(edit, key.key(), key.keyboardModifiers());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "B");
        EXPECT_EQ(edit->text(), "ABC");
    }
    for (const auto key : {Qt::ControlModifier | Qt::Key_X, Qt::ShiftModifier | Qt::Key_Delete}) {
        given("ABC", 1, 1);
        QTest::keyClick(edit, key.key(), key.keyboardModifiers());
        EXPECT_EQ(edit->text(), "AC");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "B");
    }
}

TEST_F(HexEditTest, SelectAllAndUndoNeverReachTheControl)
{
    // The caret stays behind the 2 when Ctrl+A is ignored, which is why the 3 is appended. Ctrl+Z
    // after it would take the 3 away again if it reached the line edit.
    given("12", 2);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_3);
    EXPECT_EQ(edit->text(), "123"); // had Ctrl+A selected all, 3 would have replaced it

    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "123");
}

// The context menu and the keys agree: a key shown beside an action does what the action
// does, and the actions whose keys the field refuses (Undo, Redo, Select All) show none.
TEST_F(HexEditTest, TheContextMenuShowsOnlyKeysThatDoWhatItsActionsDo)
{
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(2, 5), edit->mapToGlobal(QPoint(2, 5)));
    QApplication::sendEvent(edit, &request);
    QWidget *menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr) << "no context menu";
    // A QMap lists its keys in sorted order, so the comparison below expects Copy, Cut, Paste
    // whatever their order in the menu.
    QMap<QString, QKeySequence> keyOf;
    QStringList withoutKey;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // The part before the tab is the name without its mnemonic mark, and the part after it is
        // the shortcut shown beside it.
        const QString name = action->text().section(u'\t', 0, 0).remove(u'&');
        const QString key = action->text().section(u'\t', 1);
        if (key.isEmpty())
            withoutKey << name;
        else
            keyOf[name] = QKeySequence(key, QKeySequence::NativeText);
    }
    // Closed before the comparison below, which opens the menu anew for each action it chooses.
    menu->close();
    EXPECT_EQ(QStringList(keyOf.keys()), QStringList({"Copy", "Cut", "Paste"}));
    for (const char *name : {"Undo", "Redo", "Select All"})
        EXPECT_TRUE(withoutKey.contains(name)) << name << " among " << withoutKey.join(", ").toStdString();

    // Returns what the three actions can change: text, selection and clipboard. From 123 with the
    // 2 selected and F on the clipboard, Copy gives 123, 2, 2; Cut gives 13, nothing selected, 2;
    // Paste gives 1F3, nothing selected, F.
    const auto stateAfter = [this](const std::function<void()> &act) {
        QGuiApplication::clipboard()->setText("F");
        given("123", 1, 1);
        act();
        return QStringList({edit->text(), edit->selectedText(), QGuiApplication::clipboard()->text()});
    };
    for (auto it = keyOf.cbegin(); it != keyOf.cend(); ++it) {
        const QKeyCombination key = it.value()[0];
        // C++ does not fix which of the two sides runs first; it does not matter, because
        // stateAfter puts back the text, the selection and the clipboard before each.
        EXPECT_EQ(stateAfter([&] { QTest::keyClick(edit, key.key(), key.keyboardModifiers()); }),
                  stateAfter([&] { chooseFromContextMenu(it.key()); }))
            << it.key().toStdString();
    }
}

TEST_F(HexEditTest, ReturnAndEscapeArePassedOnToTheWindow)
{
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // The event is built by hand so that its accepted flag can be read after delivery. An
        // unaccepted key press travels on to the parent widget, which is how a dialog gets to act
        // on Return and Escape.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Escape ? "\x1b" : "\r");
        QApplication::sendEvent(edit, &press);
        EXPECT_FALSE(press.isAccepted()) << key;
    }
}

// Cut to the 255 characters the field holds, 0...01F would be 0...0: another node. A
// text the field cannot hold whole is refused whole, by every route.
TEST_F(HexEditTest, ATextLongerThanTheFieldHoldsIsRefusedWhole)
{
    // The first length gives 257 characters, of which a cut to 255 would leave zeros alone. The
    // second also exceeds the 32767 characters a plain QLineEdit holds by default, so Qt's own
    // limit must not shorten the text before the field has judged it.
    for (const int zeros : {HexText::MaxFieldLength, 40000}) { // past the field's limit, and past Qt's
        const QString tooLong = QString(zeros, u'0') + QStringLiteral("1F");
        const struct {
            const char *route;
            std::function<void(HexEditTest &)> paste;
        } routes[] = {
            {"Ctrl+V", [](HexEditTest &t) { QTest::keyClick(t.edit, Qt::Key_V, Qt::ControlModifier); }},
            {"context-menu Paste", [](HexEditTest &t) { t.chooseFromContextMenu("Paste"); }},
            {"drop", [&tooLong](HexEditTest &t) { t.dropAtEnd(tooLong); }},
        };
        for (const auto &r : routes) {
            // Set for every route; the drop brings its own data and does not read the clipboard.
            QGuiApplication::clipboard()->setText(tooLong);
            given("5", 1);
            r.paste(*this);
            EXPECT_EQ(edit->text(), "5") << r.route << ", " << zeros << " zeros";
        }
    }

    // What fits is taken, leading zeros and all; one character more is refused.
    const QString longest = QString(HexText::MaxFieldLength - 3, u'0') + QStringLiteral("1F");
    // This text is 252 zeros and 1F, 254 characters in all, so with the 5 already there the field
    // is exactly full at 255. The caret ends up before the 5, and the 1 typed next would be the
    // 256th character.
    QGuiApplication::clipboard()->setText(longest);
    given("5", 0);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), longest + "5");
    EXPECT_EQ(edit->Value(), 0x1F5u);
    QTest::keyClick(edit, Qt::Key_1);
    EXPECT_EQ(edit->text(), longest + "5");
}

// What leaving leaves is the core's (hex_field_test); here, that leaving for another
// control applies it, to a text set as a whole too.
TEST_F(HexEditTest, LeavingTheFieldRenormalisesItsText)
{
    const struct {
        const char *before;
        bool validate;
        const char *after;
    } cases[] = {
        {"0010", false, "10"},
        {"1f", false, "1F"},
        {"020", true, "20"}, // range 16..32
    };
    // The focus is put back into the field on each pass, because the previous pass left it in the
    // other control; without that, moving it there again would be no leaving at all.
    for (const auto &c : cases) {
        edit->setMinValue(16);
        edit->setMaxValue(32);
        edit->setValidate(c.validate);
        edit->setFocus();
        edit->setText(QString::fromLatin1(c.before));
        other->setFocus();
        EXPECT_EQ(edit->text(), c.after) << c.before;
    }
}

TEST_F(HexEditTest, EnteringSelectsAllUnlessByALeftClick)
{
    // The focus starts in the other control for each row, so every action is a real entry.
    // Shift+Tab steps back to the field because the field was created before the other control and
    // so precedes it in the tab order.
    const struct {
        const char *how;
        std::function<void(HexEditTest &)> enter;
        bool selectsAll;
    } cases[] = {
        {"Shift+Tab", [](HexEditTest &t) { QTest::keyClick(t.other, Qt::Key_Backtab, Qt::ShiftModifier); }, true},
        {"by the program", [](HexEditTest &t) { t.edit->setFocus(Qt::OtherFocusReason); }, true},
        {"right click", [](HexEditTest &t) { QTest::mouseClick(t.edit, Qt::RightButton, {}, QPoint(2, 5)); }, true},
        {"left click", [](HexEditTest &t) { QTest::mouseClick(t.edit, Qt::LeftButton, {}, QPoint(2, 5)); }, false},
    };
    for (const auto &c : cases) {
        edit->setText("1234");
        other->setFocus();
        c.enter(*this);
        ASSERT_TRUE(edit->hasFocus()) << c.how;
        EXPECT_EQ(edit->selectedText(), c.selectsAll ? "1234" : "") << c.how;
    }
}

TEST_F(HexEditTest, APopupOrAnotherWindowTakingTheFocusIsNoLeaving)
{
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        given("0010", 2);
        // The focus events are sent by hand, so only their reason is tested and the focus itself
        // does not move. Were this treated as leaving, 0010 would be shortened to 10; were the
        // return treated as entering, the text would be selected.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(edit, &out);
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(edit, &in);
        EXPECT_EQ(edit->text(), "0010") << reason << ": not re-normalised";
        EXPECT_FALSE(edit->hasSelectedText()) << reason << ": a context-menu paste goes to the caret";
        EXPECT_EQ(edit->cursorPosition(), 2) << reason;
    }
}

TEST_F(HexEditTest, InputMethodTextIsCheckedLikeTypedText)
{
    // A commit is judged as one piece, unlike keys that arrive singly: 1G is refused with its
    // valid 1. The accented letter is why this table is read as UTF-8 and not as Latin-1.
    const struct {
        const char *committed;
        const char *after;
    } cases[] = {{"a", "1A2"}, {"\u00E9", "12"}, {"1G", "12"}, {"ff", "1FF2"}};
    for (const auto &c : cases) {
        given("12", 1);
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(c.committed));
        QApplication::sendEvent(edit, &commit);
        EXPECT_EQ(edit->text(), c.after) << c.committed;
    }
}

TEST_F(HexEditTest, AWindowShortcutOnCtrlDeleteDoesNotTakeTheFieldsKey)
{
    // Qt first offers such a key to the focused widget as a shortcut override. Unless the field
    // claims it there, the shortcut fires and the key press does not reach the field, so the test
    // checks both the deleted digit and the count of activations.
    QShortcut shortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Delete), &window);
    QSignalSpy activated(&shortcut, &QShortcut::activated);
    given("123", 0);
    QTest::keyClick(edit, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "23");
    EXPECT_EQ(activated.count(), 0);
}

// Text from anywhere, by any route, meets the same check as typed text: lower-case digits
// are taken in upper case, anything else is refused whole.
TEST_F(HexEditTest, EveryRouteIntoTheFieldIsCheckedLikeTheKeys)
{
    const struct {
        const char *route;
        std::function<void(HexEditTest &, const QString &)> put;
    } routes[] = {
        {"Ctrl+V", [](HexEditTest &t, const QString &text) {
             QGuiApplication::clipboard()->setText(text);
             QTest::keyClick(t.edit, Qt::Key_V, Qt::ControlModifier);
         }},
        {"context-menu Paste", [](HexEditTest &t, const QString &text) {
             QGuiApplication::clipboard()->setText(text);
             t.chooseFromContextMenu("Paste");
         }},
        {"drop", [](HexEditTest &t, const QString &text) { t.dropAtEnd(text); }},
        {"input method", [](HexEditTest &t, const QString &text) {
             QInputMethodEvent commit;
             commit.setCommitString(text);
             QApplication::sendEvent(t.edit, &commit);
         }},
        {"insert()", [](HexEditTest &t, const QString &text) { t.edit->insert(text); }},
    };
    // Each text is put behind a 1, so the limit of eight hexadecimal digits applies to the result:
    // 1234567 makes eight and is taken, 12345678 would make nine and is refused.
    const struct {
        const char *put;
        const char *after;
    } texts[] = {
        {"1f", "11F"},  {"FF", "1FF"}, {"zz", "1"},
        {" 1f", "1"},   {"1\n2", "1"}, {"1234567", "11234567"},
        {"12345678", "1"}, // nine digits: past 32 bits
    };
    for (const auto &route : routes) {
        for (const auto &t : texts) {
            given("1", 1);
            route.put(*this, QString::fromLatin1(t.put));
            const QString after = QString::fromLatin1(t.after);
            EXPECT_EQ(edit->text(), after) << route.route << " of '" << t.put << "'";
            // Leaving re-normalises the text, so digits that had slipped past the check would show
            // up here as a changed number.
            other->setFocus(); // leaving reads the same digits: no address nobody chose
            EXPECT_EQ(edit->text(), after) << route.route << " of '" << t.put << "', after leaving";
            // Back in the field, so that the next pass leaves it for real; whatever this entry
            // selects is replaced by the next starting text.
            edit->setFocus();
        }
    }
}

// setText is no member of the field's own, so it is reached through the plain line edit
// too; it meets the same check.
TEST_F(HexEditTest, SetTextIsCheckedEvenThroughTheBaseClass)
{
    // A refused text leaves the A that was there. The empty text is accepted and stays empty; it
    // is not turned into 0.
    const struct {
        const char *set;
        const char *after;
    } cases[] = {{"1f", "1F"}, {"zz", "A"}, {"123456789", "A"}, {"", ""}, {" 1", "A"}};
    for (const auto &c : cases) {
        given("A", 1);
        static_cast<QLineEdit *>(edit)->setText(QString::fromLatin1(c.set));
        EXPECT_EQ(edit->text(), c.after) << c.set;
    }
}

// Pasting nothing over a selection still removes the selection: checked like any edit.
TEST_F(HexEditTest, AnEmptyOrImageOnlyClipboardOverASelectionIsChecked)
{
    const std::function<void()> fill[] = {
        [] { QGuiApplication::clipboard()->clear(); },
        [] {
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(Qt::red);
            // An image alone makes the clipboard non-empty while its text is empty, a different
            // case from a cleared clipboard.
            QGuiApplication::clipboard()->setImage(image);
        },
    };
    for (const auto &clipboard : fill) {
        for (const auto key : {Qt::ControlModifier | Qt::Key_V, Qt::ShiftModifier | Qt::Key_Insert}) {
            // The previous pass leaves validation on with the range 10 to 100, under which the
            // starting 123 would be refused.
            edit->setValidate(false);
            given("123", 1, 1);
            clipboard();
            ASSERT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
            QTest::keyClick(edit, key.key(), key.keyboardModifiers());
            EXPECT_EQ(edit->text(), "13") << "the selection goes: 13 is valid";

            useDecimalRange(10, 100);
            given("15", 1, 1);
            QTest::keyClick(edit, key.key(), key.keyboardModifiers());
            EXPECT_EQ(edit->text(), "15") << "1 would be below the minimum";
            EXPECT_EQ(edit->selectedText(), "5") << "a refused paste leaves the selection too";
            // useDecimalRange switched the base to decimal; the next pass starts in hexadecimal
            // again.
            edit->setNumBase(ebHex);
        }
    }
}

// The field keeps 255 characters; what it checks is the text left after that cut.
TEST_F(HexEditTest, TheCheckSeesTheTextLeftAfterTheLengthCut)
{
    useDecimalRange(10, 100);
    const QString pasted = QString(254, u'0') + "50"; // 50 whole, but 5 once cut to 255
    QGuiApplication::clipboard()->setText(pasted);
    // Both digits are selected, so the paste would replace the whole text. It has 256 characters;
    // the cut drops the final 0 and leaves 5, below the minimum of 10.
    given("10", 0, 2);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "10");
    chooseFromContextMenu("Paste");
    EXPECT_EQ(edit->text(), "10");
    dropAtEnd(pasted);
    EXPECT_EQ(edit->text(), "10");
}

// With an empty range (minimum above maximum) the field's own digits are out of range:
// they stand, but every edit is refused except copying.
TEST_F(HexEditTest, ATextOutOfRangeFromTheFieldItselfRefusesEveryEdit)
{
    // With 32 as minimum and 16 as maximum, the value 32 ends at the maximum, 16, shown as 10.
    // That is below the minimum, and no number satisfies both bounds.
    edit->setValidate(true);
    edit->setMinValue(32);
    edit->setMaxValue(16);
    edit->setValue(32);
    ASSERT_EQ(edit->text(), "10");
    QGuiApplication::clipboard()->setText("18");
    const struct {
        const char *edit;
        std::function<void(HexEditTest &)> run;
    } edits[] = {
        {"typing", [](HexEditTest &t) { QTest::keyClick(t.edit, Qt::Key_8); }},
        {"backspace", [](HexEditTest &t) { QTest::keyClick(t.edit, Qt::Key_Backspace); }},
        {"delete", [](HexEditTest &t) { QTest::keyClick(t.edit, Qt::Key_Delete); }},
        {"cut", [](HexEditTest &t) { QTest::keyClick(t.edit, Qt::Key_X, Qt::ControlModifier); }},
        {"paste", [](HexEditTest &t) { QTest::keyClick(t.edit, Qt::Key_V, Qt::ControlModifier); }},
        {"context-menu Paste", [](HexEditTest &t) { t.chooseFromContextMenu("Paste"); }},
        {"context-menu Delete", [](HexEditTest &t) { t.chooseFromContextMenu("Delete"); }},
        {"drop", [](HexEditTest &t) { t.dropAtEnd("1"); }},
        {"setText", [](HexEditTest &t) { t.edit->setText("18"); }},
    };
    for (const auto &e : edits) {
        // Selecting the second digit gives every edit something to change: typing 8 would make 18,
        // which is 24, and deleting would leave 1.
        edit->setSelection(1, 1);
        e.run(*this);
        EXPECT_EQ(edit->text(), "10") << e.edit;
    }
    // The clipboard held 18 until now, so reading 10 shows that this copy went through.
    edit->setSelection(0, 2);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "10") << "copying still works";
}

TEST_F(HexEditTest, AMaximumBelowZeroLeavesOnlyZero)
{
    // The maximum is stored as 0, which leaves 0 as the one number in range. A typed 1 would make
    // 01 and is dropped.
    edit->setMaxValue(-5);
    EXPECT_EQ(edit->MaxValue(), 0);
    edit->setValidate(true);
    ASSERT_EQ(edit->text(), "0");
    edit->setCursorPosition(1);
    QTest::keyClicks(edit, "1");
    EXPECT_EQ(edit->text(), "0");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "") << "empty stands for 0, which is in range";
}

// A change of base or range rewrites the digits and forgets the undo steps taken under
// the old rules, so the context menu's Undo cannot bring back a text they allowed.
TEST_F(HexEditTest, SwitchingTheBaseUnderValidationKeepsEveryTextValid)
{
    useDecimalRange(0, 100);
    // 100 is 64 in hexadecimal, still the same number and in range. A further 1 would make 641,
    // which is 1601.
    edit->setValue(100);
    edit->setNumBase(ebHex);
    EXPECT_EQ(edit->text(), "64");
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_1);
    EXPECT_EQ(edit->text(), "64") << "641 hex is out of range";

    edit->setValidate(false);
    given("1", 1);
    // Typing a and deleting it again leaves 1A among the undo steps while the text reads 1. The
    // change of base does not alter that digit, so the history has to be dropped even when the
    // text stays the same.
    QTest::keyClicks(edit, "a");
    QTest::keyClick(edit, Qt::Key_Backspace);
    ASSERT_EQ(edit->text(), "1");
    edit->setNumBase(ebDec); // the same digit in decimal
    ASSERT_EQ(edit->text(), "1");
    chooseFromContextMenu("Undo");
    EXPECT_EQ(edit->text(), "1") << "1A is no decimal number";
    // Undo and redo are also called directly, as a program could, without going through the menu.
    edit->undo();
    edit->redo();
    EXPECT_EQ(edit->text(), "1");
}

} // namespace
