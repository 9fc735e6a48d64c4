#pragma once

#include "ComPort.h"
#include "TermiosDevice.h"

// The port on this system: a termios device, the marks of cut lines kept as files, the
// settings in the user's INI file.
class PosixComPort : public TComPort
{
public:
    PosixComPort();

    // Its device, for an event loop to watch its descriptor (and tests, its driver queue).
    TermiosDevice &Device() { return *m_device; }

private:
    explicit PosixComPort(TermiosDevice *device);

    TermiosDevice *m_device;
};
