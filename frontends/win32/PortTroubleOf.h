#pragma once

#include "PortHints.h"

#include <string>

// What a Windows error code from opening a COM port means to the person at the bench. Windows
// does not say which program holds a port, so a port in use names none.
PortTrouble PortTroubleOf(int errorCode, const std::string &portName);
