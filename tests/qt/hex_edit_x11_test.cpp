// The number field under a private X server: the key bindings a Linux desktop really has
// (Ctrl+K, Ctrl+U, Ctrl+Shift+Insert...), a real primary selection, neither of which the
// offscreen platform offers, and keys and clicks made through the server (XTEST).
#include "QtPrinters.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "XServer.h"
#include "HexEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

class HexEditX11Test : public testing::Test
{
public:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no Xvfb: X11 key bindings and the primary selection need an X server "
                            "(scripts/setup installs it)";
        auto *layout = new QVBoxLayout(&window);
        edit = new THexEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        ASSERT_TRUE(ShowActive(window));
        edit->setFocus();
    }

    static void setClipboards(const QString &clipboard, const QString &primary)
    {
        QGuiApplication::clipboard()->setText(clipboard, QClipboard::Clipboard);
        QGuiApplication::clipboard()->setText(primary, QClipboard::Selection);
    }

    // Keys pressed through the X server, once the window has the keyboard, then handled.
    void pressKeys(const std::vector<std::string> &combos)
    {
        driver().keys(combos, 20);
        settle();
    }

    XDriver &driver()
    {
        if (!m_driver) {
            m_driver.emplace(qEnvironmentVariable("DISPLAY").toStdString());
            m_driver->focus(window.winId());
            settle();
        }
        return *m_driver;
    }

    static void settle() { QTest::qWait(150); }

    QWidget window;
    THexEdit *edit = nullptr;
    QLineEdit *other = nullptr;

private:
    std::optional<XDriver> m_driver;
};

// What the Windows field once did otherwise, by keys and clicks through the X server: Ctrl+Z
// and Ctrl+A never reach the line edit, lower-case digits pasted by Ctrl+V and Shift+Insert
// are taken in upper case, and a right-button press giving the focus selects all.
TEST_F(HexEditX11Test, RealKeysRefuseUndoAndSelectAllAndTakeLowerCasePastes)
{
    driver();
    ASSERT_TRUE(edit->hasFocus());
    edit->setText("ABCDEF01");
    edit->selectAll();
    pressKeys({"5"});
    ASSERT_EQ(edit->text(), "5");
    pressKeys({"ctrl+z"});
    EXPECT_EQ(edit->text(), "5") << "Ctrl+Z undid";
    pressKeys({"ctrl+a", "6"});
    EXPECT_EQ(edit->text(), "56") << "Ctrl+A selected all";

    for (const char *paste : {"ctrl+v", "shift+Insert"}) {
        QGuiApplication::clipboard()->setText("ff");
        edit->setText("12");
        edit->setCursorPosition(1);
        pressKeys({paste});
        EXPECT_EQ(edit->text(), "1FF2") << paste;
    }

    other->setFocus();
    edit->setText("1234");
    edit->setCursorPosition(2);
    const QPoint centre = edit->mapTo(&window, edit->rect().center());
    driver().clickAt(window.winId(), double(centre.x()) / window.width(), double(centre.y()) / window.height(), 3);
    settle();
    ASSERT_TRUE(edit->hasFocus()) << "a right-button press gives the field the focus";
    EXPECT_EQ(edit->selectedText(), "1234");
    pressKeys({"Escape"});
    EXPECT_EQ(edit->selectedText(), "1234") << "closing the context menu keeps the selection";
}

// Every key that edits a line edit under X11 bindings: each is refused outright or
// checked against the text it really leaves. Refused keys leave text, selection and
// clipboard alone. The field starts as 1234 with 23 selected, the clipboard holding one
// text and the primary selection another.
TEST_F(HexEditX11Test, EveryEditingKeyIsRefusedOrCheckedAgainstItsRealResult)
{
    const auto typeThenUndo = [](THexEdit *e) {
        QTest::keyClick(e, Qt::Key_5);
        e->undo();
    };
    const struct {
        const char *name;
        QKeyCombination key;
        const char *clipboard, *primary;
        bool range; // validation on, 1000..FFFF: removing digits goes out of range
        std::function<void(THexEdit *)> prepare;
        const char *text, *selected, *clipboardAfter;
    } cases[] = {
        {"Ctrl+V pastes the clipboard", Qt::CTRL | Qt::Key_V, "ab", "zz", false, {}, "1AB4", "", "ab"},
        {"Ctrl+V of junk", Qt::CTRL | Qt::Key_V, "zz", "AB", false, {}, "1234", "23", "zz"},
        {"Shift+Insert pastes the clipboard", Qt::SHIFT | Qt::Key_Insert, "AB", "zz", false, {}, "1AB4", "", "AB"},
        {"Shift+Insert of junk", Qt::SHIFT | Qt::Key_Insert, "zz", "AB", false, {}, "1234", "23", "zz"},
        {"Ctrl+Shift+Insert pastes the selection", Qt::CTRL | Qt::SHIFT | Qt::Key_Insert, "zz", "cd", false, {},
         "1CD4", "", "zz"},
        {"Ctrl+Shift+Insert of a junk selection", Qt::CTRL | Qt::SHIFT | Qt::Key_Insert, "AB", "zz", false, {},
         "1234", "23", "AB"},
        {"Ctrl+V out of range", Qt::CTRL | Qt::Key_V, "", "", true, {}, "1234", "23", ""},
        {"Ctrl+X", Qt::CTRL | Qt::Key_X, "AB", "", false, {}, "14", "", "23"},
        {"Ctrl+X out of range", Qt::CTRL | Qt::Key_X, "AB", "", true, {}, "1234", "23", "AB"},
        {"Shift+Delete", Qt::SHIFT | Qt::Key_Delete, "AB", "", false, {}, "14", "", "23"},
        {"Shift+Delete out of range", Qt::SHIFT | Qt::Key_Delete, "AB", "", true, {}, "1234", "23", "AB"},
        {"Delete out of range", Qt::Key_Delete, "AB", "", true, {}, "1234", "23", "AB"},
        {"Ctrl+Delete removes one character", Qt::CTRL | Qt::Key_Delete, "AB", "", false,
         [](THexEdit *e) { e->setCursorPosition(1); }, "134", "", "AB"},
        {"Ctrl+Shift+Delete", Qt::CTRL | Qt::SHIFT | Qt::Key_Delete, "AB", "", false, {}, "1234", "23", "AB"},
        {"Ctrl+K", Qt::CTRL | Qt::Key_K, "AB", "", false, {}, "1234", "23", "AB"},
        {"Ctrl+U", Qt::CTRL | Qt::Key_U, "AB", "", false, {}, "1234", "23", "AB"},
        {"Ctrl+W", Qt::CTRL | Qt::Key_W, "AB", "", false, {}, "1234", "23", "AB"},
        {"Ctrl+Backspace", Qt::CTRL | Qt::Key_Backspace, "AB", "", false, {}, "1234", "23", "AB"},
        {"Ctrl+A", Qt::CTRL | Qt::Key_A, "AB", "", false, {}, "1234", "23", "AB"},
        {"Ctrl+Z", Qt::CTRL | Qt::Key_Z, "AB", "", false, [](THexEdit *e) { QTest::keyClick(e, Qt::Key_5); },
         "154", "", "AB"},
        {"Ctrl+Y", Qt::CTRL | Qt::Key_Y, "AB", "", false, typeThenUndo, "1234", "23", "AB"},
        {"Ctrl+Shift+Z", Qt::CTRL | Qt::SHIFT | Qt::Key_Z, "AB", "", false, typeThenUndo, "1234", "23", "AB"},
    };
    for (const auto &c : cases) {
        edit->setValidate(false);
        edit->setMinValue(0x1000);
        edit->setMaxValue(0xFFFF);
        edit->setValidate(c.range);
        edit->setText("1234");
        edit->setSelection(1, 2);
        if (c.prepare)
            c.prepare(edit);
        setClipboards(QString::fromLatin1(c.clipboard), QString::fromLatin1(c.primary));
        QTest::keyClick(edit, c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(edit->selectedText(), QString::fromLatin1(c.selected)) << c.name;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(c.clipboardAfter)) << c.name;
    }
}

TEST_F(HexEditX11Test, AMiddleClickPastesThePrimarySelectionOnlyWhenValid)
{
    const struct {
        const char *primary;
        const char *after;
    } cases[] = {{"1f", "11F"}, {"FF", "1FF"}, {"zz", "1"}, {" 1f", "1"}, {"12345678", "1"}};
    for (const auto &c : cases) {
        edit->setText("1");
        setClipboards("AB", QString::fromLatin1(c.primary));
        QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(edit->width() - 3, edit->height() / 2));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.after)) << c.primary;
    }
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The X server outlives the application object, which is declared after it.
    XServer x;
    if (x.running()) {
        qputenv("DISPLAY", x.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
