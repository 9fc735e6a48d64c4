#pragma once

#include "SetupDialog.h"

// The setup dialog's list from the system's serial ports (SerialPorts), each with the
// friendly name Windows gives it; EComPort "Registry error" with the system's code when
// the list cannot be read.
std::vector<PortListing> SystemPortList();
