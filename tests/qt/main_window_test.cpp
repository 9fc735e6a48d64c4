// The main window right after start, and how Enter reaches Send.
#include "QtPrinters.h"
#include "TestSupport.h"
#include "ComMainForm.h"
#include "PosixComPort.h"
#include "HexEdits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives the window in-process with simulated clicks and keys while its port stays closed. Send is
// therefore disabled at first, and a test that needs it calls setEnabled itself instead of opening
// a device. SetUp shows and activates the form, on which the focus and key checks rest, and each
// test gets a new form, so a command chosen in one does not reach the next.
class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no key check runs on an inactive
        // window.
        ASSERT_TRUE(ShowActive(form));
    }

    QStringList commandCaptions() const
    {
        QStringList captions;
        for (QAbstractButton *b : form.rgCommandItems->buttons())
            captions << b->text();
        return captions;
    }

    // Declared before the form that is built on it, so it is made first and destroyed last.
    PosixComPort port;
    TfrmMain form{port};
};

TEST_F(MainWindowTest, StartsClosedWithTheDefaults)
{
    EXPECT_EQ(form.windowTitle(), "Orvane motor control software");
    EXPECT_EQ(form.btnStartStop->text(), "Open");
    EXPECT_EQ(form.btpPortSetting->text(), "Port Settings");
    EXPECT_FALSE(form.btnSend->isEnabled());
    EXPECT_EQ(form.StatusText->text(), "");
    EXPECT_EQ(form.niAddress->text(), "10");
    EXPECT_EQ(form.niAddress->NumBase(), ebHex);
    EXPECT_FALSE(form.niAddress->Validate());
    EXPECT_EQ(form.cbValues->currentText(), "0");
    EXPECT_EQ(form.cbValues->count(), 1);
    EXPECT_EQ(commandCaptions(), QStringList({"Parameter", "Initialize motor", "Position in microsteps",
                                              "Acceleration ratio", "LED brightness", "Main LED On/Off"}));
    EXPECT_EQ(form.CommandIndex(), 0);
    EXPECT_TRUE(form.rgCommandItems->button(0)->isChecked());
}

TEST_F(MainWindowTest, EveryControlHasItsNameAndASpokenName)
{
    for (const char *name : {"Panel1", "btnStartStop", "btpPortSetting", "Panel2", "Label1", "niAddress",
                             "rgCommand", "cbValues", "btnSend", "StatusBar"})
        EXPECT_NE(form.findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(form.niAddress->accessibleName(), "Node Address");
    EXPECT_EQ(form.Label1->buddy(), form.niAddress);
    EXPECT_EQ(form.cbValues->accessibleName(), "Value");
    // Neither port button takes focus, which leaves Tab with the address, the commands, the value
    // and Send.
    EXPECT_EQ(form.btnStartStop->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form.btpPortSetting->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowTest, NothingDeselectsAllCommands)
{
    QAbstractButton *checked = form.rgCommandItems->button(0);
    // A click on the command already checked must not uncheck it, or CommandIndex would have no
    // command to give.
    QTest::mouseClick(checked, Qt::LeftButton);
    EXPECT_TRUE(checked->isChecked());
    QTest::mouseClick(form.rgCommandItems->button(4), Qt::LeftButton);
    EXPECT_EQ(form.CommandIndex(), 4);
    EXPECT_EQ(form.rgCommandItems->checkedButton(), form.rgCommandItems->button(4));
}

TEST_F(MainWindowTest, EnterDoesNothingWhileSendIsDisabled)
{
    QSignalSpy clicks(form.btnSend, &QPushButton::clicked);
    PressReturnIn(form.niAddress);
    PressReturnIn(form.cbValues->lineEdit());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(form.cbValues->count(), 1);
}

TEST_F(MainWindowTest, EnterClicksSendFromEveryControlOnceEnabled)
{
    form.btnSend->setEnabled(true);
    QSignalSpy clicks(form.btnSend, &QPushButton::clicked);
    QWidget *focusable[] = {form.niAddress, form.rgCommandItems->button(2), form.cbValues->lineEdit(), form.btnSend};
    for (QWidget *w : focusable) {
        // Each control must add exactly two clicks, one for Return and one for keypad Enter (0 to
        // 2, then 2 to 4), so a press handled twice fails as well as one ignored.
        const int before = clicks.count();
        PressReturnIn(w);
        PressReturnIn(w, Qt::Key_Enter);
        EXPECT_EQ(clicks.count(), before + 2) << w->objectName().toStdString();
    }
    EXPECT_EQ(form.cbValues->count(), 1); // Enter in the value box adds nothing by itself
}

TEST_F(MainWindowTest, TabEntersAndLeavesTheCommandsAtTheCheckedOne)
{
    // Tab passes over a disabled button, so Send must be enabled to have its place in the walk.
    form.btnSend->setEnabled(true);
    // The first, an inner and the last of the six commands: Tab must leave the group in one press
    // even from 0, with five radios after it.
    for (const int checked : {0, 4, 5}) {
        QAbstractButton *radio = form.rgCommandItems->button(checked);
        radio->setChecked(true);
        form.niAddress->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), radio) << checked;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The box, not its line edit, is the focus widget, because QComboBox makes itself the
        // edit's focus proxy.
        EXPECT_EQ(QApplication::focusWidget(), form.cbValues) << checked;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), radio) << checked;
    }
    form.cbValues->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.btnSend);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.niAddress);
}

} // namespace
