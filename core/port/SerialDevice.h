#pragma once

#include "ComTypes.h"

#include <chrono>
#include <cstddef>
#include <string>

// One serial device as a platform reaches it (termios, Win32), open or not. TComPort holds
// one and speaks to the device through it alone; what the port does with the answers (its
// messages, the write timeout, the line cut short) is the same on every platform.
//
// Every call returns 0 or the system's own error code (an errno, a GetLastError code), which
// the port shows as it is; none raises. A call that needs an open device, made on a closed
// one, returns the system's code for that.
class SerialDevice
{
public:
    using Clock = std::chrono::steady_clock;

    virtual ~SerialDevice() = default;

    // Opens the named port for this process alone: a second opener, in this process or
    // another, is refused while it is open. The name is as the user gave it (ttyUSB0, a
    // path, COM7); an empty one names no device.
    virtual int Open(const std::string &portName) = 0;

    // Which step of the last Open failed: the device itself, or what the platform sets up on
    // it once it is open (the driver's queue sizes, the device's timeouts), so the port can
    // name the failure by its step. A platform without such steps fails only on the device.
    enum class OpenStep { Device, QueueSizes, Timeouts };
    virtual OpenStep FailedOpenStep() const { return OpenStep::Device; }

    // Who the open device is, the same whatever name reached it (a /dev/serial/by-id link
    // and its ttyUSB, \\.\COM7 and COM7), so a mark kept for it (CutLineMemory) holds for
    // every name. Empty when the system does not say.
    virtual std::string Identity() const = 0;

    // Sets the line the settings describe (rate, data bits, parity, stop bits, flow control,
    // the modem lines they raise) and reads it back. A setting the system cannot do, or that
    // the driver did not keep, is refused with a code, and the device goes on with the line
    // it had rather than with part of the new one.
    virtual int ApplyLine(const TComSettings &settings) = 0;

    // Reads the modem status lines; a device without them (a pseudo-terminal) reads as none.
    virtual int ReadModemStatus() = 0;

    // Hands bytes to the driver until all are taken or the deadline passes; handed says how
    // many it took. A deadline passing is no error. From the first byte taken, the device
    // holds a line in flight until WriteWentWhole: a platform that puts its devices back
    // when the program is killed marks the device as holding a cut line (CutLineMemory) if
    // that happens meanwhile.
    virtual int Write(const char *data, std::size_t size, Clock::time_point deadline, std::size_t &handed) = 0;

    // Every byte written since the last call has left the driver: no line is in flight.
    virtual void WriteWentWhole() = 0;

    // Bytes the driver took that have not left for the line yet.
    virtual int Queued(std::size_t &queued) = 0;

    // Throws away what the driver holds to send, so it never goes out; and what has arrived
    // unread.
    virtual int DiscardOutput() = 0;
    virtual int DiscardInput() = 0;

    // Appends what has arrived, a bounded amount a call, so a node that never pauses cannot
    // hold the caller; lost is set when the device is gone (an adapter pulled, the far end
    // of a pseudo-terminal closed). How the caller learns that bytes wait is the platform's
    // business (a descriptor to watch, a thread of the device's own).
    virtual int ReadArrived(std::string &into, bool &lost) = 0;

    // Puts the device back as it was found (its line, its exclusive use) and closes it.
    // Errors are of no use by then: the device may be gone.
    virtual void Close() = 0;
};
