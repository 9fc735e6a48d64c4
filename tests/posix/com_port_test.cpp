// The port layer on real pseudo-terminals: opening, the line it leaves in the kernel,
// refusals, exclusive use, writing, receiving and the other end going away.
#include "CoreSupport.h"
#include "PortEvents.h"

#include "PtyPair.h"

#include "ComDataPacket.h"
#include "LineSettings.h"
#include "PosixComPort.h"
#include "SettingsRecord.h"
#include "Termios.h"

#include <gtest/gtest.h>

#include <termios.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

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
        EXPECT_EQ(Termios::GetLine(pty.slaveFd(), t), 0);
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
    PosixComPort port;
};

// How long a call took, in milliseconds.
template <typename Call>
long long millisecondsFor(Call call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(ComPortTest, OpensAndClosesWithNotifications)
{
    int opened = 0;
    int closed = 0;
    const auto openings = port.AfterOpen.Subscribe([&] { ++opened; });
    const auto closings = port.AfterClose.Subscribe([&] { ++closed; });
    port.SetSettings(onPty(pty));

    port.Open();
    EXPECT_TRUE(port.Connected());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 0);

    port.Close();
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(closed, 1);
    port.Close(); // closing a closed port does nothing
    EXPECT_EQ(closed, 1);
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
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        port.Open();
        char address[16];
        std::snprintf(address, sizeof address, "%X", i);
        const std::string line = std::string(address) + " P 0 \r\n";
        EXPECT_NO_THROW(port.WriteCommandLine(line)); // whole, or it raises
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
        s.Port = c.port;
        port.SetSettings(s);
        EXPECT_EQ(openError(port), c.message) << c.port;
        EXPECT_FALSE(port.Connected());
    }
    EXPECT_EQ(Termios::DevicePath("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(Termios::DevicePath("/dev/serial/by-id/x"), "/dev/serial/by-id/x");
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

    PosixComPort second;
    second.SetSettings(onPty(pty));
    EXPECT_EQ(openError(second), "Unable to open com port (win error code: 16)");

    port.Close();
    EXPECT_EQ(openError(second), "");
}

TEST_F(ComPortTest, WritesTheWholeLine)
{
    port.SetSettings(onPty(pty));
    port.Open();
    const std::string line("10 B C8 \r\n");
    EXPECT_NO_THROW(port.WriteCommandLine(line)); // whole, or it raises
    EXPECT_EQ(pty.read(line.size()), line);
}

TEST_F(ComPortTest, AWriteHeldByXoffReturnsShortAfterItsTimeout)
{
    TComSettings s = onPty(pty);
    ApplyFlowControl(fcSoftware, s.FlowControl);
    port.SetSettings(s);
    port.Open();
    pty.write("\x13"); // XOFF from the node
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    std::string error;
    const long long took = millisecondsFor([&] {
        try {
            port.WriteCommandLine("10 P 0 \r\n");
        } catch (const EComPort &e) {
            error = e.what();
        }
    });
    EXPECT_EQ(error, "Write timed out (0 of 9 bytes written)");
    EXPECT_GE(took, 190);
    EXPECT_LT(took, 1000);
}

TEST_F(ComPortTest, AWriteToAGoneDeviceFails)
{
    port.SetSettings(onPty(pty));
    port.Open();
    pty.closeMaster();
    try {
        port.WriteCommandLine("10 P 0 \r\n");
        FAIL() << "the write succeeded";
    } catch (const EComPort &e) {
        EXPECT_STREQ(e.what(), "WriteFile function failed (win error code: 5)");
    }
}

TEST_F(ComPortTest, ReceivedBytesAreCollectedIntoPacketsOfTheSize)
{
    TComDataPacket packet;
    packet.SetComPort(port);
    std::vector<std::string> packets;
    const auto collected = packet.Packet.Subscribe([&](std::string_view bytes) { packets.emplace_back(bytes); });
    port.SetSettings(onPty(pty));
    port.Open();

    pty.write(std::string(250, 'r'));
    EXPECT_TRUE(RunPortEvents(port, 5000, [&] { return packets.size() == 2; }));
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.at(0), std::string(100, 'r'));
}

TEST_F(ComPortTest, AHangUpClosesThePortAndLeavesTheProcessIdle)
{
    int closed = 0;
    const auto closings = port.AfterClose.Subscribe([&] { ++closed; });
    std::vector<std::string> lost;
    const auto losses = port.ConnectionLost.Subscribe([&](const EComPort &e) {
        lost.push_back(e.message());
        EXPECT_EQ(closed, 1) << "the port tells of its closing first";
    });
    port.SetSettings(onPty(pty));
    port.Open();
    pty.closeMaster();

    EXPECT_TRUE(RunPortEvents(port, 5000, [&] { return lost.size() == 1; }));
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost.at(0), "Device lost, port closed");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(port.Connected());

    const double before = CpuMilliseconds();
    RunPortEvents(port, 500); // the event loop runs; a port that kept watching would spin here
    EXPECT_LT(CpuMilliseconds() - before, 50.0);
    EXPECT_NO_THROW(port.Close());
}

TEST_F(ComPortTest, AFailedFlushOnCloseIsReportedAfterTheDeviceIsReleased)
{
    int closed = 0;
    const auto closings = port.AfterClose.Subscribe([&] { ++closed; });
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
    EXPECT_EQ(closed, 1);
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
    std::vector<std::string> events;
    // The subscriptions end before events goes.
    const auto closings = port.AfterClose.Subscribe([&] { events.push_back("closed"); });
    const auto openings = port.AfterOpen.Subscribe([&] { events.push_back("opened"); });
    TComSettings moved = faster;
    moved.Port = other.slavePath();
    port.SetSettings(moved);
    EXPECT_EQ(events, (std::vector<std::string>{"closed", "opened"}));
    port.WriteCommandLine("x");
    EXPECT_EQ(other.read(1), "x");

    PosixComPort onFirst;
    onFirst.SetSettings(onPty(pty));
    EXPECT_EQ(openError(onFirst), "") << "the first device was released";
}

TEST_F(ComPortTest, DestroyingAnOpenPortReleasesTheDevice)
{
    {
        PosixComPort temporary;
        temporary.SetSettings(onPty(pty));
        temporary.Open();
    }
    port.SetSettings(onPty(pty));
    EXPECT_EQ(openError(port), "");
}

} // namespace
