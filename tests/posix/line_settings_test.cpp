// The kernel line settings built for each configuration, checked as values: a
// pseudo-terminal drops parity and data sizes, so these cannot all be seen on one.
#include "LineSettings.h"
#include "SettingsRecord.h"

#include <asm/termbits.h>

#include <gtest/gtest.h>

#include <cerrno>

using namespace LineSettings;
using namespace Settings;

namespace {

// The starting settings are taken by value, so the caller's copy stays as it was and can serve as
// the start of another build. With no second argument the build begins from all zeros, and
// whatever is set in the result came from BuildTermios.
KernelTermios built(const TComSettings &s, KernelTermios start = {})
{
    EXPECT_EQ(BuildTermios(s, start), 0);
    return start;
}

TEST(BuildTermios, SetsSizeParityAndStopBits)
{
    // The flags are listed complete, so an extra bit fails as well as a missing one. With CMSPAR
    // set, PARODD no longer means odd: set it gives mark, clear it gives space.
    const struct {
        TDataBits data;
        TParityBits parity;
        TStopBits stop;
        uint32_t flags; // of CSIZE | PARENB | PARODD | CMSPAR | CSTOPB
    } cases[] = {
        {dbEight, prNone, sbOne, CS8},
        {dbSeven, prEven, sbOne, CS7 | PARENB},
        {dbSeven, prOdd, sbTwo, CS7 | PARENB | PARODD | CSTOPB},
        {dbSix, prMark, sbOne, CS6 | PARENB | PARODD | CMSPAR},
        {dbFive, prSpace, sbTwo, CS5 | PARENB | CMSPAR | CSTOPB},
    };
    for (const auto &c : cases) {
        TComSettings s;
        s.DataBits = c.data;
        s.Parity.Bits = c.parity;
        s.StopBits = c.stop;
        const KernelTermios t = built(s);
        EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.flags)
            << DataBitsTexts()[c.data] << ParityTexts()[c.parity];
        // CREAD turns the receiver on. CLOCAL makes the terminal ignore the carrier line, so a
        // device that does not raise it still works.
        EXPECT_TRUE(t.c_cflag & CREAD);
        EXPECT_TRUE(t.c_cflag & CLOCAL);
        // ICANON would hold bytes back until a line end, ECHO would send them back, and ISIG would
        // turn some byte values into signals.
        EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG)) << "raw bytes both ways";
        EXPECT_FALSE(t.c_oflag & OPOST);
    }
}

TEST(BuildTermios, LeavesNoParityBitBehindWhenParityChanges)
{
    TComSettings s;
    s.Parity.Bits = prMark;
    // Mark parity sets all three parity bits, which makes it the hardest start: a bit that the
    // next build fails to clear shows up.
    const KernelTermios mark = built(s);
    s.Parity.Bits = prEven;
    // If the build only added PARENB to what was there, PARODD and CMSPAR would survive and the
    // line would still send mark parity.
    EXPECT_EQ(built(s, mark).c_cflag & (PARENB | PARODD | CMSPAR), uint32_t(PARENB));
    s.Parity.Bits = prNone;
    EXPECT_EQ(built(s, mark).c_cflag & (PARENB | PARODD | CMSPAR), 0u);
}

TEST(BuildTermios, NamesStandardRatesAndPassesOthersAsNumbers)
{
    // Rates without a B constant, such as 14400, are stored as BOTHER plus the plain number. A
    // custom rate that equals a standard one, here 9600, must still come out as its constant.
    const struct {
        TBaudRate rate;
        int32_t custom;
        uint32_t code;
        uint32_t speed;
    } cases[] = {
        {br110, 0, B110, 110},          {br1200, 0, B1200, 1200},     {br9600, 0, B9600, 9600},
        {br115200, 0, B115200, 115200}, {br14400, 0, BOTHER, 14400},  {br56000, 0, BOTHER, 56000},
        {br256000, 0, BOTHER, 256000},  {brCustom, 250000, BOTHER, 250000}, {brCustom, 9600, B9600, 9600},
    };
    for (const auto &c : cases) {
        TComSettings s;
        s.BaudRate = c.rate;
        s.CustomBaudRate = c.custom;
        const KernelTermios t = built(s);
        EXPECT_EQ(t.c_cflag & CBAUD, c.code) << c.speed;
        EXPECT_EQ(t.c_cflag & (CBAUD << IBSHIFT), 0u) << "input runs at the output rate";
        // LineSpeed has to give bits per second for both forms: B110 gives 110, and BOTHER gives
        // the stored number.
        EXPECT_EQ(LineSpeed(t), c.speed);
    }
}

TEST(BuildTermios, SetsTheFlowSwitches)
{
    const struct {
        TFlowControl kind;
        uint32_t cflags;
        uint32_t iflags;
    } cases[] = {
        {fcNone, 0, 0},
        {fcHardware, CRTSCTS, 0},
        {fcSoftware, 0, IXON | IXOFF},
    };
    for (const auto &c : cases) {
        TComSettings s;
        ApplyFlowControl(c.kind, s.FlowControl);
        // Set after ApplyFlowControl, so nothing it writes into the structure can replace them.
        s.FlowControl.XonChar = 0x11;
        s.FlowControl.XoffChar = 0x13;
        const KernelTermios t = built(s);
        EXPECT_EQ(t.c_cflag & CRTSCTS, c.cflags) << FlowControlTexts()[c.kind];
        // IXANY is in the mask to show that it stays clear; it would let any received byte restart
        // stopped output.
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY), c.iflags) << FlowControlTexts()[c.kind];
        EXPECT_EQ(t.c_cc[VSTART], 0x11);
        EXPECT_EQ(t.c_cc[VSTOP], 0x13);
    }
}

TEST(BuildTermios, RefusesWhatLinuxCannotDo)
{
    // Each entry starts from default settings and spoils one thing, so the refusal can be put down
    // to it. CTS flow and RTS handshaking are refused singly because CRTSCTS switches both
    // together.
    const struct {
        const char *what;
        void (*change)(TComSettings &);
    } cases[] = {
        {"1.5 stop bits", [](TComSettings &s) { s.StopBits = sbOneAndHalf; }},
        {"RTS toggling", [](TComSettings &s) { s.FlowControl.ControlRTS = rtsToggle; }},
        {"DSR output flow", [](TComSettings &s) { s.FlowControl.OutDSRFlow = true; }},
        {"DSR sensitivity", [](TComSettings &s) { s.FlowControl.DSRSensitivity = true; }},
        {"DTR handshake", [](TComSettings &s) { s.FlowControl.ControlDTR = dtrHandshake; }},
        {"CTS flow alone", [](TComSettings &s) { s.FlowControl.OutCTSFlow = true; }},
        {"RTS handshake alone", [](TComSettings &s) { s.FlowControl.ControlRTS = rtsHandshake; }},
        {"zero custom rate", [](TComSettings &s) { s.BaudRate = brCustom; s.CustomBaudRate = 0; }},
        {"negative custom rate", [](TComSettings &s) { s.BaudRate = brCustom; s.CustomBaudRate = -9600; }},
    };
    for (const auto &c : cases) {
        TComSettings s;
        c.change(s);
        KernelTermios t{};
        // A recognisable start value, so that a refused build which had already written its flags
        // would be noticed.
        t.c_cflag = CS8 | B1200;
        const KernelTermios before = t;
        EXPECT_EQ(BuildTermios(s, t), EINVAL) << c.what;
        EXPECT_EQ(t.c_cflag, before.c_cflag) << c.what << ": nothing is changed";
    }
}

TEST(ModemLinesFor, RaisesWhatTheSettingsHoldUpAndRtsUnderHandshaking)
{
    const struct {
        TDTRFlowControl dtr;
        TRTSFlowControl rts;
        bool dtrUp, rtsUp;
    } cases[] = {
        {dtrEnable, rtsDisable, true, false}, // the window's design: DTR on, RTS off
        {dtrDisable, rtsEnable, false, true},
        {dtrEnable, rtsHandshake, true, true}, // the driver takes RTS from here
    };
    for (const auto &c : cases) {
        TComFlowControl flow;
        flow.ControlDTR = c.dtr;
        flow.ControlRTS = c.rts;
        const ModemLines lines = ModemLinesFor(flow);
        EXPECT_EQ(lines.dtr, c.dtrUp) << c.dtr << ' ' << c.rts;
        EXPECT_EQ(lines.rts, c.rtsUp) << c.dtr << ' ' << c.rts;
    }
}

TEST(DeviceKept, SeesWhatADriverDroppedAndForgivesRounding)
{
    TComSettings s;
    s.DataBits = dbSeven;
    s.Parity.Bits = prEven;
    s.BaudRate = brCustom;
    s.CustomBaudRate = 14400;
    const KernelTermios asked = built(s);

    EXPECT_TRUE(DeviceKept(asked, asked));

    KernelTermios noParity = asked; // what a pseudo-terminal does with parity
    noParity.c_cflag &= ~(CSIZE | PARENB);
    noParity.c_cflag |= CS8;
    EXPECT_FALSE(DeviceKept(asked, noParity));

    KernelTermios rounded = asked;
    // 14423 is about 0.16 % above 14400 and passes, while 9600 below is a third too low and does
    // not; the tolerance lies between the two.
    rounded.c_ospeed = 14423; // what a UART divider gives
    EXPECT_TRUE(DeviceKept(asked, rounded));

    KernelTermios otherRate = asked;
    otherRate.c_ospeed = 9600;
    EXPECT_FALSE(DeviceKept(asked, otherRate));
}

} // namespace
