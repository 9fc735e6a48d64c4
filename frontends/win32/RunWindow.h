#pragma once

#include "SetupDialog.h"

#include <windows.h>

class TComPort;

// The program around the window: common controls, COM (for the screen readers' services),
// the window over the port, and its message loop until the window closes. The exit code.
int RunWindow(HINSTANCE instance, TComPort &port, PortLister listPorts);
