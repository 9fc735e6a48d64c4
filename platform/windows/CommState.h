#pragma once

#include "ComTypes.h"

#include <windows.h>

// The line settings as a Windows serial driver takes them: a DCB, and whether the driver
// kept what it was given.
namespace CommState {

// The device's DCB with the settings in place; what the settings do not name (the driver's
// XON and XOFF thresholds) stays as the driver had it. ERROR_INVALID_PARAMETER for a rate
// no driver takes (none, or a negative one).
DWORD Build(const TComSettings &settings, DCB &dcb);

// Whether the driver kept what decides the bytes on the wire and when they may go: the rate
// (within 2 %, as drivers round it to what their clock divides to), data bits, parity, stop
// bits (1.5 included), parity checking and the flow control that holds our output (CTS,
// DSR, XON/XOFF and its characters). What only steers the modem lines is not asked back:
// a driver without them reports its own.
bool Kept(const DCB &asked, const DCB &got);

} // namespace CommState
