#pragma once

#include "DeviceWatch.h"
#include "EOrvane.h"
#include "PortLine.h"

#include <string>
#include <string_view>

// orvane-send --wait: the port is waited for when it is not there before the first line,
// and when its device is lost during a script the same device (DeviceReturn's rule) is
// waited for and opened again; another device that takes the name is never opened.
namespace Send {

// What a system gives the wait: its watch, and a wait on it that a stop ends.
class DeviceWaits
{
public:
    virtual ~DeviceWaits() = default;

    virtual DeviceWatch &Watch() = 0;

    enum class Wake { Changed, TimedOut, Stopped };
    // Waits until the watch tells of a change (through Changed, on this thread), the time
    // has passed or a stop is asked for.
    virtual Wake WaitForChange(int timeoutMs) = 0;
};

// One WaitForChange's time and what it heard: whether the watch told of a change while
// it lasts, and the milliseconds left (0 once the time has passed).
class ChangeWait
{
public:
    ChangeWait(DeviceWatch &watch, int timeoutMs);
    ChangeWait(const ChangeWait &) = delete;
    ChangeWait &operator=(const ChangeWait &) = delete;

    bool Changed() const { return m_changed; }
    int MillisecondsLeft() const;

private:
    long long m_deadline; // steady clock, milliseconds
    bool m_changed = false;
    Notification<>::Subscription m_noting;
};

// The wait ended without the device: its time ran out (message, what the user reads after
// "Error: ", and detail, on a line of its own) or a stop was asked for (no words).
class EPortWaitEnded : public EOrvane
{
public:
    EPortWaitEnded(const std::string &message, const std::string &detail, bool stopped)
        : EOrvane(message), m_detail(detail), m_stopped(stopped)
    {
    }
    const std::string &detail() const { return m_detail; }
    bool stopped() const { return m_stopped; }

private:
    std::string m_detail;
    bool m_stopped;
};

class PortWait
{
public:
    // The port and the waits must outlive this.
    PortWait(PortLine &port, DeviceWaits &waits, int seconds);

    // Opens the port; while nothing answers to its name, waits for a device to appear there.
    // Throws EComPort when it is there and will not open, EPortWaitEnded when the wait ends.
    void Open();

    // Sends the line; a device found lost before it is waited for first (EPortWaitEnded
    // when the wait ends). A device lost during the line raises ELineCutByLoss: the line
    // is never sent again, as part of it may have reached the node, and the next Send waits.
    void Send(std::string_view line);

private:
    void waitForReturn();
    int millisecondsLeft() const;
    std::string seconds() const;

    PortLine &m_port;
    DeviceWaits &m_waits;
    int m_seconds;
    long long m_deadline = 0; // steady clock, milliseconds
    DeviceIdentity m_device;  // the device the port has open, or had
};

} // namespace Send
