// The real program under a real X server, driven by real clicks and keys: it sends, it
// does the whole job from the keyboard alone, and it ends cleanly whenever it is told
// to, releasing the port.
#include "tests/support/QtPrinters.h"
#include "tests/support/Pty.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XSession.h"

#include "port/ComPort.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Where the window's buttons are, in its own pixels, at 96 dpi: the layout is drawn at
// 120 dpi, so each point is four fifths of its design position.
constexpr int PortButtonX = 202, PortButtonY = 20;
constexpr int SettingsButtonX = 64, SettingsButtonY = 20;

// Whether this comes true within five seconds.
bool within5s(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return false;
}

// Whether the program has the port open, waiting up to five seconds for it to.
bool heldWithin5s(const Pty &pty)
{
    return within5s([&pty] { return !OpenError(pty.slavePath()).empty(); });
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
        window = x.waitForWindow("Orvane motor control software");
        ASSERT_FALSE(window.isEmpty()) << "the window did not show";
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

    // Keys typed as on a keyboard, to the window that has the focus.
    bool keys(const QStringList &names)
    {
        return x.xdotool(QStringList{"key", "--delay", "60"} + names).has_value();
    }

    QString storedBaudRate() const
    {
        return QSettings(home.settingsFile(), QSettings::IniFormat).value("ComPort/BaudRate").toString();
    }

    XSession x;
    TempConfigHome home;
    Pty pty;
    QProcess program;
    QString window;
};

TEST_F(ProgramTest, ClickOpenPressEnterAndTheNodeGetsTheLine)
{
    ASSERT_TRUE(x.click(window, PortButtonX, PortButtonY));
    ASSERT_TRUE(heldWithin5s(pty));
    x.xdotool({"key", "--window", window, "Return"});
    EXPECT_EQ(pty.read(9, 5000), "10 P 0 \r\n");
    endAndExpectClean();
}

TEST_F(ProgramTest, TheWholeJobWithoutAMouse)
{
    ASSERT_TRUE(x.xdotool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(keys({"ctrl+o"}));
    ASSERT_TRUE(heldWithin5s(pty)) << "Ctrl+O opens the port";

    // The address field has the focus from the start; then the commands, then the value.
    ASSERT_TRUE(keys({"End", "BackSpace", "BackSpace", "2", "a"}));
    ASSERT_TRUE(keys({"Tab", "Down", "Down", "Down"})); // Acceleration ratio
    ASSERT_TRUE(keys({"Tab", "ctrl+a", "3", "0", "0", "Return"}));
    EXPECT_EQ(pty.read(11, 5000), "2A A 12C \r\n");

    ASSERT_TRUE(keys({"ctrl+p"}));
    const QString setup = x.waitForWindow("Setup");
    ASSERT_FALSE(setup.isEmpty()) << "Ctrl+P opens Port Settings";
    ASSERT_TRUE(x.xdotool({"windowfocus", "--sync", setup}));
    ASSERT_TRUE(keys({"Tab", "Down", "Return"})); // the next baud rate, then OK
    EXPECT_TRUE(within5s([this] { return storedBaudRate() == "14400"; })) << storedBaudRate().toStdString();

    ASSERT_TRUE(x.xdotool({"windowfocus", "--sync", window}));
    ASSERT_TRUE(keys({"ctrl+o"}));
    EXPECT_TRUE(within5s([this] { return OpenError(pty.slavePath()).empty(); })) << "Ctrl+O closes the port";

    ASSERT_TRUE(keys({"ctrl+q"}));
    ASSERT_TRUE(program.waitForFinished(5000)) << "Ctrl+Q closes the window and so ends the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(ProgramTest, EndsCleanlyWithThePortOpenAndTheSetupDialogShowing)
{
    ASSERT_TRUE(x.click(window, PortButtonX, PortButtonY));
    ASSERT_TRUE(heldWithin5s(pty));
    ASSERT_TRUE(x.click(window, SettingsButtonX, SettingsButtonY));
    ASSERT_FALSE(x.waitForWindow("Setup").isEmpty()) << "the setup dialog did not show";
    endAndExpectClean();
}

TEST_F(ProgramTest, EndsCleanlyWithThePortClosed)
{
    endAndExpectClean();
}

} // namespace
