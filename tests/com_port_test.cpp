// The port layer on real pseudo-terminals: opening, the line it leaves in the kernel,
// refusals, exclusive use, writing, receiving and the other end going away.
#include "QtPrinters.h"
#include "CoreSupport.h"

#include "PtyPair.h"

#include "ComDataPacket.h"
#include "ComPort.h"
#include "LineSettings.h"
#include "SerialDevice.h"
#include "SettingsRecord.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <termios.h>

using namespace LineSettings;
using namespace Settings;

namespace {

class ComPortTest : public testing::Test
{
protected:
    // Settings for the pseudo-terminal, with short write timeouts to keep tests quick.
    TComSettings onPty(const PtyPair &pty) const
    {
        TComSettings s;
        s.Port = pty.slavePath();
        s.BaudRate = br9600;
        s.Timeouts.WriteTotalConstant = 200;
        s.Timeouts.WriteTotalMultiplier = 0;
        return s;
    }

    KernelTermios lineOf(const PtyPair &pty) const
    {
        KernelTermios t{};
        EXPECT_EQ(SerialDevice::GetLine(pty.slaveFd(), t), 0);
        return t;
    }

    // The message Open raises, or "" when it opens.
    static std::string openError(TComPort &port)
    {
        try {
            port.Open();
            return {};
        } catch (const EComPort &e) {
            return e.what();
        }
    }

    PtyPair pty;
    TComPort port;
};

TEST_F(ComPortTest, OpensAndClosesWithNotifications)
{
    QSignalSpy opened(&port, &TComPort::AfterOpen);
    QSignalSpy closed(&port, &TComPort::AfterClose);
    port.SetSettings(onPty(pty));

    port.Open();
    EXPECT_TRUE(port.Connected());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(closed.count(), 0);

    port.Close();
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(closed.count(), 1);
    port.Close(); // closing a closed port does nothing
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(ComPortTest, LeavesTheAskedLineInTheKernel)
{
    const struct {
        const char *what;
        TBaudRate rate;
        int32_t custom;
        TStopBits stop;
        TFlowControl flow;
        uint32_t speed;
    } cases[] = {
        {"9600 8N1", br9600, 0, sbOne, fcNone, 9600},
        {"custom 250000, two stop bits", brCustom, 250000, sbTwo, fcNone, 250000},
        {"14400 has no kernel name", br14400, 0, sbOne, fcNone, 14400},
        {"hardware flow", br115200, 0, sbOne, fcHardware, 115200},
        {"software flow", br19200, 0, sbTwo, fcSoftware, 19200},
    };
    for (const auto &c : cases) {
        TComSettings s = onPty(pty);
        s.BaudRate = c.rate;
        s.CustomBaudRate = c.custom;
        s.StopBits = c.stop;
        ApplyFlowControl(c.flow, s.FlowControl);
        port.SetSettings(s);
        ASSERT_EQ(openError(port), "") << c.what;

        const KernelTermios t = lineOf(pty);
        KernelTermios expected = t;
        ASSERT_EQ(BuildTermios(s, expected), 0);
        EXPECT_EQ(LineSpeed(t), c.speed) << c.what;
        EXPECT_TRUE(DeviceKept(expected, t)) << c.what;
        EXPECT_EQ(t.c_cflag, expected.c_cflag) << c.what;
        EXPECT_EQ(t.c_iflag, expected.c_iflag) << c.what;
        EXPECT_EQ(t.c_lflag, expected.c_lflag) << c.what;
        port.Close();
    }
}

TEST_F(ComPortTest, RefusedSettingsReportTheirMessageAndLeaveThePortClosed)
{
    const struct {
        const char *what;
        void (*change)(TComSettings &);
    } cases[] = {
        // a pseudo-terminal silently drops parity and smaller sizes; that is a refusal too
        {"even parity", [](TComSettings &s) { s.Parity.Bits = prEven; }},
        {"seven data bits", [](TComSettings &s) { s.DataBits = dbSeven; }},
        {"1.5 stop bits", [](TComSettings &s) { s.StopBits = sbOneAndHalf; }},
        {"RTS toggling", [](TComSettings &s) { s.FlowControl.ControlRTS = rtsToggle; }},
    };
    for (const auto &c : cases) {
        TComSettings s = onPty(pty);
        c.change(s);
        port.SetSettings(s);
        EXPECT_EQ(openError(port), "SetCommState function failed (win error code: 22)") << c.what;
        EXPECT_FALSE(port.Connected()) << c.what;
    }
    port.SetSettings(onPty(pty));
    EXPECT_EQ(openError(port), "") << "a refused open leaves nothing held";
}

// The next program on the device, or a second run of ours, finds the line as it was.
TEST_F(ComPortTest, ClosingOrARefusedOpenLeavesTheLineAsItWas)
{
    const KernelTermios before = lineOf(pty);
    const auto expectAsBefore = [&](const char *what) {
        const KernelTermios t = lineOf(pty);
        EXPECT_EQ(LineSpeed(t), LineSpeed(before)) << what;
        EXPECT_EQ(t.c_cflag, before.c_cflag) << what;
        EXPECT_EQ(t.c_iflag, before.c_iflag) << what;
        EXPECT_EQ(t.c_lflag, before.c_lflag) << what;
    };

    TComSettings s = onPty(pty);
    s.BaudRate = br115200;
    ApplyFlowControl(fcSoftware, s.FlowControl);
    port.SetSettings(s);
    port.Open();
    ASSERT_EQ(LineSpeed(lineOf(pty)), 115200u);
    port.Close();
    expectAsBefore("after closing");

    s.Parity.Bits = prEven; // refused once the rest is set
    port.SetSettings(s);
    EXPECT_NE(openError(port), "");
    expectAsBefore("after a refused open");
}

// On a pseudo-terminal, discarding output at close took with it what the far end had not
// read yet: a script's last line was lost whenever the machine was busy.
TEST_F(ComPortTest, ClosingRightAfterAWriteLosesNoByte)
{
    port.SetSettings(onPty(pty));
    QByteArray expected;
    for (int i = 0; i < 20; ++i) {
        port.Open();
        const QByteArray line = QByteArray::number(i, 16).toUpper() + " P 0 \r\n";
        EXPECT_EQ(port.WriteStr(line), line.size());
        port.Close();
        expected += line;
    }
    EXPECT_EQ(pty.readAll(), expected);
}

TEST_F(ComPortTest, DevicesThatCannotBeOpenedNameTheSystemsCode)
{
    const struct {
        const char *port;
        const char *message;
    } cases[] = {
        {"/dev/no-such-serial-device", "Unable to open com port (win error code: 2)"},
        {"COM1", "Unable to open com port (win error code: 2)"}, // means /dev/COM1 here
        {"", "Unable to open com port (win error code: 2)"},
        {"/dev/null", "Unable to open com port (win error code: 25)"}, // not a terminal
        // opening it makes a new pseudo-terminal master, with no one at the far end
        {"/dev/ptmx", "Unable to open com port (win error code: 6)"},
    };
    for (const auto &c : cases) {
        TComSettings s;
        s.Port = QString::fromLatin1(c.port);
        port.SetSettings(s);
        EXPECT_EQ(openError(port), c.message) << c.port;
        EXPECT_FALSE(port.Connected());
    }
    EXPECT_EQ(SerialDevice::DevicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(SerialDevice::DevicePath("/dev/serial/by-id/x"), "/dev/serial/by-id/x");
}

TEST_F(ComPortTest, ClosingPutsBackTheLineTheDeviceHad)
{
    // A terminal line as a user has it: cooked, echoing, 38400 baud.
    termios cooked;
    ASSERT_EQ(::tcgetattr(pty.slaveFd(), &cooked), 0);
    cooked.c_lflag |= ICANON | ECHO | ISIG;
    cooked.c_iflag |= ICRNL;
    cooked.c_oflag |= OPOST | ONLCR;
    ::cfsetspeed(&cooked, B38400);
    ASSERT_EQ(::tcsetattr(pty.slaveFd(), TCSANOW, &cooked), 0);
    const KernelTermios before = lineOf(pty);

    port.SetSettings(onPty(pty));
    port.Open();
    EXPECT_NE(lineOf(pty).c_lflag, before.c_lflag) << "raw while open";
    port.Close();

    const KernelTermios after = lineOf(pty);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(LineSpeed(after), 38400u);
}

TEST_F(ComPortTest, ASecondOpenerIsRefusedUntilTheFirstCloses)
{
    port.SetSettings(onPty(pty));
    port.Open();

    TComPort second;
    second.SetSettings(onPty(pty));
    EXPECT_EQ(openError(second), "Unable to open com port (win error code: 16)");

    port.Close();
    EXPECT_EQ(openError(second), "");
}

TEST_F(ComPortTest, WritesEveryByteAndReturnsTheCount)
{
    port.SetSettings(onPty(pty));
    port.Open();
    const QByteArray line("10 B C8 \r\n");
    EXPECT_EQ(port.WriteStr(line), line.size());
    EXPECT_EQ(pty.read(line.size()), line);
}

TEST_F(ComPortTest, AWriteHeldByXoffReturnsShortAfterItsTimeout)
{
    TComSettings s = onPty(pty);
    ApplyFlowControl(fcSoftware, s.FlowControl);
    port.SetSettings(s);
    port.Open();
    pty.write("\x13"); // XOFF from the node
    QTest::qWait(20);

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(port.WriteStr("10 P 0 \r\n"), 0);
    EXPECT_GE(clock.elapsed(), 190);
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(ComPortTest, AWriteToAGoneDeviceFails)
{
    port.SetSettings(onPty(pty));
    port.Open();
    pty.closeMaster();
    try {
        port.WriteStr("10 P 0 \r\n");
        FAIL() << "the write succeeded";
    } catch (const EComPort &e) {
        EXPECT_STREQ(e.what(), "WriteFile function failed (win error code: 5)");
    }
}

TEST_F(ComPortTest, ReceivedBytesAreCollectedIntoPacketsOfTheSize)
{
    TComDataPacket packet;
    packet.SetComPort(&port);
    QSignalSpy packets(&packet, &TComDataPacket::Packet);
    port.SetSettings(onPty(pty));
    port.Open();

    pty.write(QByteArray(250, 'r'));
    QTRY_COMPARE(packets.count(), 2);
    EXPECT_EQ(packets.at(0).at(0).toByteArray(), QByteArray(100, 'r'));
}

TEST_F(ComPortTest, AHangUpClosesThePortAndLeavesTheProcessIdle)
{
    QSignalSpy closed(&port, &TComPort::AfterClose);
    QStringList lost;
    QObject::connect(&port, &TComPort::ConnectionLost, [&lost](const EComPort &e) { lost << e.message(); });
    port.SetSettings(onPty(pty));
    port.Open();
    pty.closeMaster();

    QTRY_COMPARE(lost.count(), 1);
    EXPECT_EQ(lost.at(0), "Device lost, port closed");
    EXPECT_EQ(closed.count(), 1) << "the port tells of its closing first";
    EXPECT_FALSE(port.Connected());

    const double before = CpuMilliseconds();
    QTest::qWait(500); // the event loop runs; a port that kept watching would spin here
    EXPECT_LT(CpuMilliseconds() - before, 50.0);
    EXPECT_NO_THROW(port.Close());
}

TEST_F(ComPortTest, AFailedFlushOnCloseIsReportedAfterTheDeviceIsReleased)
{
    QSignalSpy closed(&port, &TComPort::AfterClose);
    port.SetSettings(onPty(pty));
    port.Open();
    pty.closeMaster(); // closed before the loss is noticed: flushing a gone device fails
    try {
        port.Close();
        FAIL() << "the close reported no failure";
    } catch (const EComPort &e) {
        EXPECT_STREQ(e.what(), "PurgeComm function failed (win error code: 5)");
    }
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(ComPortTest, SettingsApplyToAnOpenPortAtOnceAndANewPortReopens)
{
    port.SetSettings(onPty(pty));
    port.Open();

    TComSettings faster = onPty(pty);
    faster.BaudRate = br115200;
    port.SetSettings(faster);
    EXPECT_EQ(LineSpeed(lineOf(pty)), 115200u);

    PtyPair other;
    QStringList events;
    QObject listener; // the connections end with it, before events goes
    QObject::connect(&port, &TComPort::AfterClose, &listener, [&] { events << "closed"; });
    QObject::connect(&port, &TComPort::AfterOpen, &listener, [&] { events << "opened"; });
    TComSettings moved = faster;
    moved.Port = other.slavePath();
    port.SetSettings(moved);
    EXPECT_EQ(events, QStringList({"closed", "opened"}));
    port.WriteStr("x");
    EXPECT_EQ(other.read(1), "x");

    TComPort onFirst;
    onFirst.SetSettings(onPty(pty));
    EXPECT_EQ(openError(onFirst), "") << "the first device was released";
}

TEST_F(ComPortTest, DestroyingAnOpenPortReleasesTheDevice)
{
    {
        TComPort temporary;
        temporary.SetSettings(onPty(pty));
        temporary.Open();
    }
    port.SetSettings(onPty(pty));
    EXPECT_EQ(openError(port), "");
}

} // namespace
