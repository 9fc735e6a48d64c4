// Every action without a mouse, and what a screen reader is told: the keys of the port
// and settings buttons and of closing, the names of the fields, and a notification for
// each new status text.
#include "QtPrinters.h"
#include "ConfigHome.h"
#include "PtyPair.h"
#include "TestSupport.h"
#include "ComMainForm.h"
#include "PosixComPort.h"
#include "HexEdits.h"
#include "ComSetupFrm.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowAccessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home.writeSettingsFile("[ComPort]\nPort=" + pty.slavePath() + "\nBaudRate=9600\n");
        form = std::make_unique<TfrmMain>(port);
        ASSERT_TRUE(ShowActive(*form));
        form->niAddress->setFocus();
    }

    // A key with Ctrl held, typed where the focus is, as the keyboard would.
    void pressCtrl(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier); }

    bool statusBecomes(const QString &text)
    {
        return QTest::qWaitFor([&] { return form->StatusText->text() == text; }, 2000);
    }

    TempConfigHome home;
    PtyPair pty;
    PosixComPort port; // outlives the window
    std::unique_ptr<TfrmMain> form;
};

TEST_F(WindowAccessTest, CtrlOTogglesThePortAndTheFocusStaysPut)
{
    pressCtrl(Qt::Key_O);
    ASSERT_TRUE(statusBecomes("Port opened well"));
    EXPECT_TRUE(form->btnSend->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->niAddress);
    pressCtrl(Qt::Key_O);
    ASSERT_TRUE(statusBecomes("Port closed well"));
    EXPECT_FALSE(form->btnSend->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->niAddress);
}

TEST_F(WindowAccessTest, CtrlPOpensPortSettingsWhoseOwnKeysStayItsOwn)
{
    QString shown;
    bool portTouched = false;
    OnNextModal([&](QWidget *modal) {
        shown = modal->windowTitle();
        // The window's keys do not reach through the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
        QTest::qWait(200);
        portTouched = !form->StatusText->text().isEmpty();
        qobject_cast<QDialog *>(modal)->reject();
    });
    pressCtrl(Qt::Key_P);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 2000));
    EXPECT_EQ(shown, "Setup");
    EXPECT_FALSE(portTouched);
}

TEST_F(WindowAccessTest, CtrlQClosesTheWindowAndReleasesThePort)
{
    pressCtrl(Qt::Key_O);
    ASSERT_TRUE(statusBecomes("Port opened well"));
    pressCtrl(Qt::Key_Q);
    EXPECT_FALSE(form->isVisible());
    form.reset();
    EXPECT_EQ(OpenError(pty.slavePath()), "");
}

TEST_F(WindowAccessTest, TheKeysAreInTheTooltipsAndTheAccessibilityLayer)
{
    const struct {
        QToolButton *button;
        const char *key;
    } cases[] = {{form->btnStartStop, "Ctrl+O"}, {form->btpPortSetting, "Ctrl+P"}};
    for (const auto &c : cases) {
        const std::string name = c.button->objectName().toStdString();
        EXPECT_TRUE(c.button->toolTip().contains(c.key)) << name << ": " << c.button->toolTip().toStdString();
        QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(c.button)->actionInterface();
        ASSERT_NE(actions, nullptr) << name;
        EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList({c.key}))
            << name;
        EXPECT_EQ(c.button->focusPolicy(), Qt::NoFocus) << name << " acts without taking the focus";
    }
}

TEST_F(WindowAccessTest, TheFieldsAreNamedByTheirLabels)
{
    // An editable combo box is named by its text on this platform; the label tied to
    // it is what a screen reader says instead ("Value", not "12x").
    form->cbValues->setEditText("12x");
    const struct {
        QWidget *field;
        const char *label;
    } cases[] = {{form->cbValues, "Value"}, {form->niAddress, "Node Address"}};
    for (const auto &c : cases) {
        QStringList labels;
        for (const auto &[other, relation] : QAccessible::queryAccessibleInterface(c.field)->relations(QAccessible::Label))
            labels << other->text(QAccessible::Name);
        EXPECT_EQ(labels, QStringList({c.label})) << c.field->objectName().toStdString();
        EXPECT_EQ(c.field->accessibleName(), c.label);
    }
}

// That Orca speaks each of these is shown by the screen-reader test; here, that the
// accessibility layer sees what it needs to: a notification whose name is the text.
TEST_F(WindowAccessTest, TheStatusIsANotificationNamedByItsText)
{
    QAccessibleInterface *status = QAccessible::queryAccessibleInterface(form->StatusText);
    EXPECT_EQ(status->role(), QAccessible::Notification);
    pressCtrl(Qt::Key_O);
    ASSERT_TRUE(statusBecomes("Port opened well"));
    EXPECT_EQ(status->text(QAccessible::Name), "Port opened well");
    form->cbValues->setEditText("12x");
    PressReturnIn(form->cbValues->lineEdit());
    EXPECT_EQ(status->text(QAccessible::Name), "Error: '12x' is not a valid integer value");
}

} // namespace
