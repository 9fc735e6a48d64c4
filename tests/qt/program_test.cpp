// The real program under a real X server, driven by real clicks and keys: it sends, it
// does the whole job from the keyboard alone, and it ends cleanly whenever it is told
// to, releasing the port.
#include "QtPrinters.h"
#include "TestSupport.h"

#include "ConfigHome.h"
#include "PtyPair.h"
#include "WindowControls.h"
#include "XDriver.h"
#include "XServer.h"

#include "ComPort.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>

namespace {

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
bool heldWithin5s(const PtyPair &pty)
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
        home.writeSettingsFile("[ComPort]\nPort=" + pty.slavePath() + "\nBaudRate=9600\n");
        QProcessEnvironment env = x.environment();
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.path()));
        program.setProcessEnvironment(env);
        program.start(ORVANE_BINARY);
        ASSERT_TRUE(program.waitForStarted());
        driver.emplace(x.display().toStdString());
        window = driver->waitForWindow("Orvane motor control software");
        ASSERT_NE(window, 0u) << "the window did not show";
        // Keys come once the window is drawn, as a user's do: under the sanitizers a Ctrl+O
        // given the moment the window was mapped went unanswered now and then.
        ASSERT_GE(driver->waitForPaint(window, 100, 10000), 0) << "the window was not drawn";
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

    QString stored(const QString &name) const
    {
        // From a copy: QSettings keeps what it parsed of a file by its name.
        const QString copy = QString::fromStdString(home.path()) + QStringLiteral("/read-%1.ini").arg(++reads);
        if (!QFile::copy(QString::fromStdString(home.settingsFile()), copy))
            return QStringLiteral("<no file>");
        const QString value = QSettings(copy, QSettings::IniFormat).value("ComPort/" + name).toString();
        QFile::remove(copy);
        return value;
    }
    QString storedBaudRate() const { return stored(QStringLiteral("BaudRate")); }

    XServer x;
    std::optional<XDriver> driver;
    TempConfigHome home;
    PtyPair pty;
    QProcess program;
    XWindowId window = 0;
    mutable int reads = 0;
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

TEST_F(ProgramTest, TheWholeJobWithoutAMouse)
{
    driver->focus(window);
    driver->keys({"ctrl+o"}, 60);
    ASSERT_TRUE(heldWithin5s(pty)) << "Ctrl+O opens the port";

    // The address field has the focus from the start; then the commands, then the value.
    driver->keys({"End", "BackSpace", "BackSpace", "2", "a"}, 60);
    driver->keys({"Tab", "Down", "Down", "Down"}, 60); // Acceleration ratio
    driver->keys({"Tab", "ctrl+a", "3", "0", "0", "Return"}, 60);
    EXPECT_EQ(pty.read(11, 5000), "2A A 12C \r\n");

    driver->keys({"ctrl+p"}, 60);
    const XWindowId setup = driver->waitForWindow("Setup");
    ASSERT_NE(setup, 0u) << "Ctrl+P opens Port Settings";
    driver->focus(setup);
    driver->keys({"Tab", "Down", "Return"}, 60); // the next baud rate, then OK
    EXPECT_TRUE(within5s([this] { return storedBaudRate() == "14400"; })) << storedBaudRate().toStdString();

    driver->focus(window);
    driver->keys({"ctrl+o"}, 60);
    EXPECT_TRUE(within5s([this] { return OpenError(pty.slavePath()).empty(); })) << "Ctrl+O closes the port";

    driver->keys({"ctrl+q"}, 60);
    ASSERT_TRUE(program.waitForFinished(5000)) << "Ctrl+Q closes the window and so ends the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// The value box's list, worked by keys alone: Alt+Down and F4 open it, the arrows reach a
// value, Enter takes it and closes the list without sending, Escape closes it; the next
// Enter sends.
TEST_F(ProgramTest, TheValueListIsWorkedByKeysAlone)
{
    driver->focus(window);
    driver->keys({"ctrl+o"}, 60);
    ASSERT_TRUE(heldWithin5s(pty)) << "Ctrl+O opens the port";
    driver->keys({"Tab", "Tab", "ctrl+a", "2", "0", "0", "Return"}, 60);
    EXPECT_EQ(pty.read(10, 5000), "10 P C8 \r\n");
    driver->keys({"ctrl+a", "3", "0", "0", "Return"}, 60);
    EXPECT_EQ(pty.read(11, 5000), "10 P 12C \r\n");

    driver->keys({"alt+Down"}, 300); // 0, 200, 300: End reaches 300, Up 200
    driver->keys({"End", "Up", "Return"}, 100);
    EXPECT_EQ(pty.readAll(500), "") << "Enter in the open list sends nothing";
    driver->keys({"Return"});
    EXPECT_EQ(pty.read(10, 5000), "10 P C8 \r\n") << "Enter in the list took 200 and closed it";

    driver->keys({"F4"}, 300);
    driver->keys({"Up", "Escape"}, 100);
    EXPECT_EQ(pty.readAll(500), "") << "Escape in the open list sends nothing";
    driver->keys({"Return"});
    EXPECT_EQ(pty.read(10, 5000), "10 P C8 \r\n") << "Escape closed the list and kept the value";
    endAndExpectClean();
}

// The stored port is a link that leads nowhere while the dialog opens (an adapter unplugged);
// it comes to lead to a device while the dialog is open. By keys alone: Alt+Down reads the
// list again, Escape closes it, a baud rate is chosen, Enter is OK, and the port stored is
// the link's name.
TEST_F(ProgramTest, TheArrivingStoredPortIsStoredByName)
{
    const std::string link = home.path() + "/usb-adapter";
    home.writeSettingsFile("[ComPort]\nPort=" + link + "\nBaudRate=9600\n");
    driver->focus(window);
    driver->keys({"ctrl+p"}, 60);
    const XWindowId setup = driver->waitForWindow("Setup");
    ASSERT_NE(setup, 0u) << "Ctrl+P opens Port Settings";
    ASSERT_TRUE(QFile::link(QString::fromStdString(pty.slavePath()), QString::fromStdString(link)));
    driver->focus(setup);
    driver->keys({"alt+Down"}, 300);
    driver->keys({"Escape", "Tab", "Down", "Return"}, 100); // the list closed, the next baud rate, OK
    EXPECT_TRUE(within5s([this] { return storedBaudRate() == "14400"; }))
        << "OK, not Cancel: " << storedBaudRate().toStdString();
    EXPECT_EQ(stored(QStringLiteral("Port")).toStdString(), link);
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
        std::string sent;
    } cases[] = {
        {"KP_Enter", "10 P 0 \r\n"},
        {"shift+Return", ""},
        {"ctrl+Return", ""},
        {"alt+Return", ""},
        {"Return", "10 P 0 \r\n"},
    };
    for (const auto &c : cases) {
        driver->keys({c.key});
        EXPECT_EQ(pty.read(9, c.sent.empty() ? 300 : 5000), c.sent) << c.key;
    }
    endAndExpectClean();
}

// Enter goes through the X server, which stamps each key with its time: presses made
// while a write is held by the node are told by that and dropped. Three presses 100 ms
// apart under XOFF cost one write timeout, and nothing of them goes out at XON.
TEST_F(ProgramTest, EnterPressesMadeWhileAWriteIsHeldAreDropped)
{
    home.writeSettingsFile("[ComPort]\nPort=" + pty.slavePath() + "\nBaudRate=9600\nFlowControl=Software\n");
    click("btnStartStop");
    ASSERT_TRUE(heldWithin5s(pty));
    driver->focus(window);
    ASSERT_GE(driver->answerMs(window, 5000), 0) << "the window answers while idle";
    pty.write("\x13"); // XOFF
    QThread::msleep(50);

    QElapsedTimer clock;
    clock.start();
    driver->keys({"Return", "Return", "Return"}, 100);
    const int64_t answered = driver->answerMs(window, 15000);
    const qint64 frozen = clock.elapsed();
    ASSERT_GE(answered, 0) << "the window never answered";
    constexpr int WriteTimeoutMs = 1000 + 100 * 9;
    EXPECT_LT(frozen, WriteTimeoutMs + 700) << "one write timeout, not one per press";

    QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, 2500 - clock.elapsed())));
    pty.write("\x11"); // XON
    EXPECT_EQ(pty.readAll(1000), "") << "a press made during the held write was sent afterwards";

    driver->keys({"Return"});
    EXPECT_EQ(pty.read(9, 5000), "10 P 0 \r\n") << "a press made after the window answered is a new send";
    EXPECT_EQ(pty.readAll(300), "");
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

TEST_F(ProgramTest, ASignalWhileTheSettingsAreAskedForStoresNothing)
{
    // A signal closes the dialog or the box as if cancelled; Cancel stores, a signal must not.
    const struct {
        const char *what;
        std::string contents;
    } cases[] = {
        {"the setup dialog", "[ComPort]\nPort=" + pty.slavePath() + "\nBaudRate=19200\n"},
        // a custom rate without its number cannot be loaded: the box shows
        {"the \"Cannot load port settings\" box", "[ComPort]\nPort=ttyMine0\nBaudRate=Custom\n"},
    };
    for (const auto &c : cases) {
        if (program.state() == QProcess::NotRunning) {
            program.start(ORVANE_BINARY);
            ASSERT_TRUE(program.waitForStarted());
            window = driver->waitForWindow("Orvane motor control software");
            ASSERT_NE(window, 0u) << c.what;
        }
        home.writeSettingsFile(c.contents);
        XDriver watcher(x.display().toStdString()); // sees the windows mapped from here on
        click("btpPortSetting");
        const auto running = [this] { return program.state() != QProcess::NotRunning; };
        ASSERT_TRUE(watcher.waitForMap(static_cast<pid_t>(program.processId()), running, 5000))
            << c.what << " did not show";
        endAndExpectClean();
        QFile file(QString::fromStdString(home.settingsFile()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), c.contents) << c.what;
    }
}

// Under a window manager at scale 2 on a 1024x768 screen (512x384 to the window), the
// whole frame, title bar included, is on the screen: at start, and once a port error's
// hint has taken its lines.
TEST_F(ProgramTest, AtScale2UnderAWindowManagerTheWholeFrameStaysOnTheScreen)
{
    if (QStandardPaths::findExecutable("openbox").isEmpty())
        GTEST_SKIP() << "no window manager to try it under (scripts/setup installs openbox)";
    program.kill();
    program.waitForFinished();
    QProcess manager;
    manager.setProcessEnvironment(x.environment());
    manager.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(manager.waitForStarted());
    const auto stopManager = qScopeGuard([&] {
        manager.terminate();
        if (!manager.waitForFinished(5000)) {
            manager.kill();
            manager.waitForFinished();
        }
    });
    QThread::msleep(500); // it takes the screen over before the window maps
    home.writeSettingsFile("[ComPort]\nPort=ttyNoSuchAdapter9\n");
    QProcessEnvironment env = program.processEnvironment();
    env.insert("QT_SCALE_FACTOR", "2");
    program.setProcessEnvironment(env);
    program.start(ORVANE_BINARY);
    ASSERT_TRUE(program.waitForStarted());
    window = driver->waitForWindow("Orvane motor control software");
    ASSERT_NE(window, 0u);

    const auto onScreen = [this](const char *state) {
        QThread::msleep(300);
        const XDriver::Rect f = driver->frameOf(window);
        EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.width <= 1024 && f.y + f.height <= 768)
            << state << ": frame at " << f.x << "," << f.y << " " << f.width << "x" << f.height;
    };
    onScreen("at start");
    driver->focus(window);
    driver->keys({"ctrl+o"}); // no such port: the error and its hint
    onScreen("with a port error's hint");
    endAndExpectClean();
}

// Signals that end the program at once, with the port open: it is put back before the
// program goes, its line as found and the exclusive flag off, so a user who is not root
// can open it again at once.
TEST_F(ProgramTest, AnEndingSignalLeavesThePortAsItWasFound)
{
    const rlimit noCore{0, 0}; // no core file from SIGQUIT in the build folder
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
    termios before;
    ASSERT_EQ(::tcgetattr(pty.slaveFd(), &before), 0);
    ::cfsetspeed(&before, B1200);
    before.c_iflag |= ICRNL;
    ASSERT_EQ(::tcsetattr(pty.slaveFd(), TCSANOW, &before), 0);
    ASSERT_EQ(::tcgetattr(pty.slaveFd(), &before), 0);

    for (const int signo : {SIGQUIT, SIGUSR1, SIGPIPE}) {
        if (program.state() == QProcess::NotRunning) {
            program.start(ORVANE_BINARY);
            ASSERT_TRUE(program.waitForStarted());
            window = driver->waitForWindow("Orvane motor control software");
            ASSERT_NE(window, 0u) << sigabbrev_np(signo);
        }
        click("btnStartStop");
        ASSERT_TRUE(heldWithin5s(pty)) << sigabbrev_np(signo);
        int exclusive = 0;
        ASSERT_EQ(::ioctl(pty.slaveFd(), TIOCGEXCL, &exclusive), 0);
        ASSERT_EQ(exclusive, 1) << sigabbrev_np(signo);

        ::kill(static_cast<pid_t>(program.processId()), signo);
        ASSERT_TRUE(program.waitForFinished(5000)) << sigabbrev_np(signo);
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << sigabbrev_np(signo) << ": the signal still ends it";
        termios after;
        ASSERT_EQ(::tcgetattr(pty.slaveFd(), &after), 0);
        EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before)) << sigabbrev_np(signo);
        EXPECT_EQ(after.c_iflag, before.c_iflag) << sigabbrev_np(signo);
        EXPECT_EQ(after.c_lflag, before.c_lflag) << sigabbrev_np(signo);
        ASSERT_EQ(::ioctl(pty.slaveFd(), TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 0) << sigabbrev_np(signo) << ": the exclusive flag is off";
    }
}

TEST_F(ProgramTest, EndsCleanlyWithThePortClosed)
{
    endAndExpectClean();
}

} // namespace
