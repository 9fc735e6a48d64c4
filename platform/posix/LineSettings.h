#pragma once

#include "ComTypes.h"

#include <cstdint>

namespace LineSettings {

// The kernel's line settings (struct termios2), mirrored so that callers need no kernel
// header: <asm/termbits.h> and the C library's <termios.h> cannot share a file.
struct KernelTermios {
    uint32_t c_iflag;
    uint32_t c_oflag;
    uint32_t c_cflag;
    uint32_t c_lflag;
    uint8_t c_line;
    uint8_t c_cc[19];
    uint32_t c_ispeed;
    uint32_t c_ospeed;
};

// Builds raw 8-bit line settings for the port's configuration on top of the device's
// current ones. Returns 0, or EINVAL for what Linux cannot do (1.5 stop bits, RTS toggling,
// DSR flow, DTR handshaking, CTS flow without RTS handshaking or the reverse, a rate <= 0):
// such a setting is refused, never replaced by another.
int BuildTermios(const TComSettings &settings, KernelTermios &t);

// Whether the device kept what was asked for: size, parity, stop bits, flow switches and a
// rate within 2 %. Drivers drop what they cannot do without saying so.
bool DeviceKept(const KernelTermios &asked, const KernelTermios &got);

// The modem lines the port raises. RTS stays up under RTS handshaking: the driver lowers
// it only while its input is full, and a lowered RTS would tell the node never to send.
struct ModemLines {
    bool dtr;
    bool rts;
};
ModemLines ModemLinesFor(const TComFlowControl &flow);

// The line rate in bits per second that the settings name.
uint32_t LineSpeed(const KernelTermios &t);

} // namespace LineSettings
