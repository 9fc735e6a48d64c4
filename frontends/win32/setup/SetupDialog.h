#pragma once

#include "ComTypes.h"
#include "PortRows.h" // PortListing, PortLister

#include <windows.h>

// The port's setup dialog ("Setup"): in a group " Settings ", the port box (the rows
// PortChoices gives, one text a row, read again each time it drops down; any name typed),
// then baud rate, the custom rate (for "Custom"), data bits, stop bits, parity and flow
// control, each starting on the current setting; OK (default) and Cancel. The rules are
// SetupChoices' and PortRows'; it changes nothing itself: true and the chosen settings on OK.
bool RunSetupDialog(HWND owner, const TComSettings &current, const PortLister &listPorts, TComSettings &chosen);
