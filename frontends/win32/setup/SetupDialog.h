#pragma once

#include "ComTypes.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// A serial port as the system lists it: its name (COM7), what tells it apart ("USB Serial
// Port (COM7)"), and whether it is there now (a stored port may not be).
struct PortListing {
    std::string name;
    std::string description;
    bool present = true;
};
// Reads the list anew; may raise EComPort ("Registry error") when the system's list cannot
// be read.
using PortLister = std::function<std::vector<PortListing>()>;

// The port's setup dialog ("Setup"): in a group " Settings ", the port box (the system's
// ports with their names, read again each time it drops down, the stored port kept and marked
// when it is not there, any name typed), then baud rate, the custom rate (for "Custom"), data
// bits, stop bits, parity and flow control, each starting on the current setting; OK
// (default) and Cancel. It changes nothing itself: true and the chosen settings on OK.
bool RunSetupDialog(HWND owner, const TComSettings &current, const PortLister &listPorts, TComSettings &chosen);

// The port box's row for a port: its description where it names the port, the description
// and the name where it does not, and "not present" for a port that is not there.
std::wstring PortRowText(const PortListing &port);
