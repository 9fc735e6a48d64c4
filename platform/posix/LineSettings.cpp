/*
 * Translates the port's configuration into the kernel's line settings and judges what a device
 * made of them. BuildTermios starts from the settings the device has, and DeviceKept compares that
 * request with what the device reports, taking both rates from LineSpeed. KernelTermios and
 * termios2 are copied into each other byte for byte, so their layouts must match.
 */
#include "LineSettings.h"

#include "SettingsRecord.h"

#include <asm/termbits.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

static_assert(sizeof(LineSettings::KernelTermios) == sizeof(termios2));
static_assert(offsetof(LineSettings::KernelTermios, c_ispeed) == offsetof(termios2, c_ispeed));

namespace LineSettings {

namespace {

struct StandardRate {
    uint32_t bitsPerSecond;
    uint32_t code;
};

// Rates the kernel names; any other goes through BOTHER with the number itself.
constexpr StandardRate StandardRates[] = {
    {110, B110},     {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},   {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// Indexed by the DataBits setting, whose values must therefore run from 0 for five bits to 3 for
// eight.
constexpr uint32_t DataBitsFlags[] = {CS5, CS6, CS7, CS8};

void setSpeed(termios2 &t, uint32_t bitsPerSecond)
{
    // The input rate's bits are cleared too: zero there makes input follow the output rate, where
    // a leftover code could split the two.
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    uint32_t code = BOTHER;
    for (const auto &rate : StandardRates)
        if (rate.bitsPerSecond == bitsPerSecond)
            code = rate.code;
    t.c_cflag |= code;
    t.c_ispeed = t.c_ospeed = bitsPerSecond;
}

} // namespace

uint32_t LineSpeed(const KernelTermios &k)
{
    const uint32_t code = k.c_cflag & CBAUD;
    if (code == BOTHER)
        return k.c_ospeed;
    for (const auto &rate : StandardRates)
        if (rate.code == code)
            return rate.bitsPerSecond;
    return 0;
}

int BuildTermios(const TComSettings &s, KernelTermios &k)
{
    const TComFlowControl &flow = s.FlowControl;
    // True for rtsEnable with OutCTSFlow set, or rtsHandshake without it; CRTSCTS can express
    // neither.
    const bool rtsCtsMismatch = (flow.ControlRTS == rtsHandshake) != flow.OutCTSFlow;
    if (s.StopBits == sbOneAndHalf || flow.ControlRTS == rtsToggle || flow.OutDSRFlow || flow.DSRSensitivity
        || flow.ControlDTR == dtrHandshake || rtsCtsMismatch)
        return EINVAL;
    const int32_t rate = Settings::BaudRateValue(s.BaudRate, s.CustomBaudRate);
    if (rate <= 0)
        return EINVAL;

    // Every refusal comes before this point, so k is unchanged on EINVAL.
    termios2 t;
    std::memcpy(&t, &k, sizeof t);

    // Raw bytes both ways: no echo, no line editing, no translation of CR or LF.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK | IGNPAR);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CREAD | CLOCAL | DataBitsFlags[s.DataBits];
    // With VMIN and VTIME both zero, a read returns at once, with 0 bytes when nothing has
    // arrived.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    switch (s.Parity.Bits) {
    case prNone:
        break;
    case prOdd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case prEven:
        t.c_cflag |= PARENB;
        break;
    // CMSPAR makes the parity bit constant: 1 with PARODD, 0 without.
    case prMark:
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case prSpace:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    }
    // With IGNPAR and PARMRK cleared above, a byte that fails the check is read as zero.
    if (s.Parity.Check)
        t.c_iflag |= INPCK;
    if (s.StopBits == sbTwo)
        t.c_cflag |= CSTOPB;

    // Linux couples the two directions of hardware flow control in one switch.
    if (flow.OutCTSFlow)
        t.c_cflag |= CRTSCTS;
    if (flow.XonXoffOut)
        t.c_iflag |= IXON;
    if (flow.XonXoffIn)
        t.c_iflag |= IXOFF;
    t.c_cc[VSTART] = flow.XonChar;
    t.c_cc[VSTOP] = flow.XoffChar;

    setSpeed(t, static_cast<uint32_t>(rate));
    std::memcpy(&k, &t, sizeof t);
    return 0;
}

ModemLines ModemLinesFor(const TComFlowControl &flow)
{
    return {flow.ControlDTR == dtrEnable, flow.ControlRTS == rtsEnable || flow.ControlRTS == rtsHandshake};
}

bool DeviceKept(const KernelTermios &asked, const KernelTermios &got)
{
    constexpr uint32_t lineFlags = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
    constexpr uint32_t inputFlags = IXON | IXOFF | INPCK;
    if ((asked.c_cflag & lineFlags) != (got.c_cflag & lineFlags))
        return false;
    if ((asked.c_iflag & inputFlags) != (got.c_iflag & inputFlags))
        return false;
    const double want = LineSpeed(asked);
    const double have = LineSpeed(got);
    // At 9600 the margin is 192: 9500 passes, 9300 does not. A rate code LineSpeed does not know
    // counts as 0 and fails.
    return std::abs(have - want) <= want * 0.02;
}

} // namespace LineSettings
