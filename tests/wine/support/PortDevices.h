#pragma once

#include <windows.h>

#include <string>

// Ports-class devices as a USB adapter's driver makes them (an instance with the port's
// name in its device key), and the messages Windows sends when they come and go, for tests
// under Wine: Wine makes no device instance for the ports it maps, and sends no message
// when a mapping comes or goes.
namespace PortDevices {

// Makes the present device `instance` (ROOT\ORVANETEST\0000) with PortName portName; false
// when SetupAPI refused.
bool Plug(const std::wstring &instance, const std::wstring &portName, const std::wstring &friendlyName);

// Removes every Ports-class device whose PortName is portName.
void Unplug(const std::wstring &portName);

// Sends WM_DEVICECHANGE (DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE, for a COM port
// interface) to every device watch's window of every program, as Windows does to each
// window registered for them; how many got it.
int Tell(WPARAM event);

} // namespace PortDevices
