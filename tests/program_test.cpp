// The real program under a real X server, driven by real clicks and keys: it sends, and
// it ends cleanly whenever it is told to, releasing the port.
#include "QtPrinters.h"
#include "TestSupport.h"

#include "ConfigHome.h"
#include "PtyPair.h"
#include "WindowControls.h"
#include "XDriver.h"
#include "XServer.h"

#include "ComPort.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <optional>

#include <gtest/gtest.h>

namespace {

// Whether the program has the port open, waiting up to five seconds for it to.
bool heldWithin5s(const PtyPair &pty)
{
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (!OpenError(pty.slavePath()).empty())
            return true;
        QThread::msleep(20);
    }
    return false;
}

class ProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!x.running())
            GTEST_SKIP() << "no Xvfb to run the program on (scripts/setup installs it)";
        home.writeSettingsFile("[ComPort]\nPort=" + pty.slavePath().toUtf8() + "\nBaudRate=9600\n");
        QProcessEnvironment env = x.environment();
        env.insert("XDG_CONFIG_HOME", home.path());
        program.setProcessEnvironment(env);
        program.start(ORVANE_BINARY);
        ASSERT_TRUE(program.waitForStarted());
        driver.emplace(x.display().toStdString());
        window = driver->waitForWindow("Orvane motor control software");
        ASSERT_NE(window, 0u) << "the window did not show";
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    // SIGTERM, as a logout sends; the program must end by itself, cleanly.
    void endAndExpectClean()
    {
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(5000)) << "still running after SIGTERM";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(OpenError(pty.slavePath()), "") << "the port is released";
    }

    // A click on one of the window's controls, named as the window names it.
    void click(const char *control)
    {
        const QPointF at = ControlCentre(QString::fromLatin1(control));
        driver->clickAt(window, at.x(), at.y());
    }

    XServer x;
    std::optional<XDriver> driver;
    TempConfigHome home;
    PtyPair pty;
    QProcess program;
    XWindowId window = 0;
};

TEST_F(ProgramTest, ClickOpenPressEnterAndTheNodeGetsTheLine)
{
    click("btnStartStop");
    ASSERT_TRUE(heldWithin5s(pty));
    driver->focus(window);
    driver->keys({"Return"});
    EXPECT_EQ(pty.read(9, 5000), "10 P 0 \r\n");
    endAndExpectClean();
}

// Return and keypad Enter send from the field that has the focus; with a modifier held
// they do not. The X connection and Qt must agree on this.
TEST_F(ProgramTest, EnterKeysSendAndModifiedOnesDoNot)
{
    click("btnStartStop");
    ASSERT_TRUE(heldWithin5s(pty));
    driver->focus(window);
    const struct {
        const char *key;
        QByteArray sent;
    } cases[] = {
        {"KP_Enter", "10 P 0 \r\n"},
        {"shift+Return", ""},
        {"ctrl+Return", ""},
        {"alt+Return", ""},
        {"Return", "10 P 0 \r\n"},
    };
    for (const auto &c : cases) {
        driver->keys({c.key});
        EXPECT_EQ(pty.read(9, c.sent.isEmpty() ? 300 : 5000), c.sent) << c.key;
    }
    endAndExpectClean();
}

// A modal dialog blocks the window behind it, even when that window gets the keyboard.
TEST_F(ProgramTest, ReturnSendsNothingWhileTheSetupDialogIsOpen)
{
    click("btnStartStop");
    ASSERT_TRUE(heldWithin5s(pty));
    click("btpPortSetting");
    ASSERT_NE(driver->waitForWindow("Setup"), 0u) << "the setup dialog did not show";
    driver->focus(window);
    driver->keys({"Return"});
    EXPECT_EQ(pty.read(9, 300), "");
    endAndExpectClean();
}

TEST_F(ProgramTest, EndsCleanlyWithThePortOpenAndTheSetupDialogShowing)
{
    click("btnStartStop");
    ASSERT_TRUE(heldWithin5s(pty));
    click("btpPortSetting");
    ASSERT_NE(driver->waitForWindow("Setup"), 0u) << "the setup dialog did not show";
    endAndExpectClean();
}

TEST_F(ProgramTest, EndsCleanlyWithThePortClosed)
{
    endAndExpectClean();
}

} // namespace
