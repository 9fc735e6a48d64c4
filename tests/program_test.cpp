// The real program under a real X server, driven by real clicks and keys: it sends, and
// it ends cleanly whenever it is told to, releasing the port.
#include "QtPrinters.h"
#include "Pty.h"
#include "TestSupport.h"
#include "XSession.h"

#include "ComPort.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Where the window's buttons are, in its own pixels, at 96 dpi: the layout is drawn at
// 120 dpi, so each point is four fifths of its design position.
constexpr int PortButtonX = 202, PortButtonY = 20;
constexpr int SettingsButtonX = 64, SettingsButtonY = 20;

// Whether the program has the port open, waiting up to five seconds for it to.
bool heldWithin5s(const Pty &pty)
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

TEST_F(ProgramTest, EndsCleanlyWithThePortOpenAndTheSetupDialogShowing)
{
    ASSERT_TRUE(x.click(window, PortButtonX, PortButtonY));
    ASSERT_TRUE(heldWithin5s(pty));
    ASSERT_TRUE(x.click(window, SettingsButtonX, SettingsButtonY));
    ASSERT_FALSE(x.waitForWindow("Setup").isEmpty()) << "the setup dialog did not show";
    endAndExpectClean();
}

// Windows showing with exactly this title, waiting up to five seconds for `count` of them.
bool windowsWithin5s(const XSession &x, const QString &title, int count)
{
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        const auto found = x.xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, 2000);
        if (found && found->split('\n', Qt::SkipEmptyParts).size() >= count)
            return true;
        QThread::msleep(50);
    }
    return false;
}

TEST_F(ProgramTest, ASignalWhileTheSettingsAreAskedForStoresNothing)
{
    // A signal closes the dialog or the box as if cancelled; Cancel stores, a signal must not.
    const struct {
        const char *what;
        QByteArray contents;
        const char *title; // of the window to wait for
        int count;         // windows with that title
    } cases[] = {
        {"the setup dialog", "[ComPort]\nPort=" + pty.slavePath().toUtf8() + "\nBaudRate=19200\n", "Setup", 1},
        // a custom rate without its number cannot be loaded: the box shows, titled as the window
        {"the \"Cannot load port settings\" box", "[ComPort]\nPort=ttyMine0\nBaudRate=Custom\n",
         "Orvane motor control software", 2},
    };
    for (const auto &c : cases) {
        if (program.state() == QProcess::NotRunning) {
            program.start(ORVANE_BINARY);
            ASSERT_TRUE(program.waitForStarted());
            window = x.waitForWindow("Orvane motor control software");
            ASSERT_FALSE(window.isEmpty()) << c.what;
        }
        home.writeSettingsFile(c.contents);
        ASSERT_TRUE(x.click(window, SettingsButtonX, SettingsButtonY)) << c.what;
        ASSERT_TRUE(windowsWithin5s(x, c.title, c.count)) << c.what << " did not show";
        endAndExpectClean();
        QFile file(home.settingsFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.contents) << c.what;
    }
}

TEST_F(ProgramTest, EndsCleanlyWithThePortClosed)
{
    endAndExpectClean();
}

} // namespace
