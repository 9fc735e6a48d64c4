#include "WindowsComPort.h"

#include "CutLineKeys.h"
#include "RegistryStore.h"

WindowsComPort::WindowsComPort() : WindowsComPort(new Win32CommDevice(&SystemCutLineKeys())) {}

// The port owns the device; this keeps a way to it.
WindowsComPort::WindowsComPort(Win32CommDevice *device)
    : TComPort(std::unique_ptr<SerialDevice>(device), SystemCutLineMemory(), SystemSettingsStore()), m_device(device)
{
}
