#pragma once

#include "ComPort.h"
#include "Win32CommDevice.h"

// The port on this system: a Win32 communications device, the marks of cut lines and the
// settings in the user's registry.
class WindowsComPort : public TComPort
{
public:
    WindowsComPort();

    // Its device, for the owner to hear of arriving bytes (SetArrivalHandler).
    Win32CommDevice &Device() { return *m_device; }

private:
    explicit WindowsComPort(Win32CommDevice *device);

    Win32CommDevice *m_device;
};
