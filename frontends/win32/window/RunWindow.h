#pragma once

#include "SetupDialog.h"

#include <windows.h>

#include <functional>

class DeviceWatch;
class TComPort;

// The program around the window: common controls, COM (for the screen readers' services),
// the window over the port, and its message loop until the window closes. The exit code.
// made is told the window's handle once it exists, and that it is gone (nullptr) before it
// is destroyed: where the port's news is posted (TfrmMain::PortArrivalMessage). devices:
// where a lost adapter is waited for (nullptr: none); its news comes through the same loop.
int RunWindow(HINSTANCE instance, TComPort &port, PortLister listPorts,
              const std::function<void(HWND)> &made = {}, DeviceWatch *devices = nullptr);
