#pragma once

#include "PortHints.h"

#include <string>

// What a Win32 error code from opening a port means at the bench. Windows does not say who
// holds a port, so a port in use names no holder.
PortTrouble PortTroubleFor(int errorCode, const std::string &portName);

// The hint beside a port error with this code; "" for codes with nothing useful to add.
std::string PortErrorHint(int errorCode, const std::string &portName, PortChoice choice = PortChoice::SetupDialog);
