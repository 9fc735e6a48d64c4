#pragma once

#include "PortHints.h"

#include <string>

// What an errno from opening a port means at the bench: the device's group or owner for a
// permission refused, the programs holding it for a port in use (its /proc scan kept to
// HintScanBudget).
PortTrouble PortTroubleFor(int errorCode, const std::string &portName);

// The hint beside a port error with this code; "" for codes with nothing useful to add.
std::string PortErrorHint(int errorCode, const std::string &portName, PortChoice choice = PortChoice::SetupDialog);
