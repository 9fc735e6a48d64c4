#include "PosixComPort.h"

#include "CutLineFiles.h"
#include "IniFileStore.h"

PosixComPort::PosixComPort() : PosixComPort(new TermiosDevice) {}

// The port owns the device; this keeps a way to it.
PosixComPort::PosixComPort(TermiosDevice *device)
    : TComPort(std::unique_ptr<SerialDevice>(device), SystemCutLineMemory(), SystemSettingsStore()), m_device(device)
{
}
