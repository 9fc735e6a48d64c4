#pragma once

#include "Notification.h"

#include <string>

// Who the device behind a port name is. An adapter is known by what it says of itself (its
// maker, product and serial number; the device instance the system made for it), so another
// adapter that takes the same name is told apart; a device that says nothing of itself (a
// built-in port, a pseudo-terminal) is known by its path.
struct DeviceIdentity {
    std::string key;   // the same for the same device; empty when no device answers to the name
    std::string words; // how the user knows it: "FTDI FT232R USB UART, serial number A50285BI"

    bool Present() const { return !key.empty(); }
    bool SameDevice(const DeviceIdentity &other) const { return Present() && key == other.key; }
};

// Which device a port name leads to now, and word of devices coming and going there, so
// whoever lost a device can wait for it without looking again and again. Changed is called
// on the owner's thread, when the owner hands it what woke it: each platform says how its
// owner waits (a descriptor for an event loop, messages to a window of the thread).
class DeviceWatch
{
public:
    virtual ~DeviceWatch() = default;

    virtual DeviceIdentity IdentityOf(const std::string &portName) const = 0;

    // From now on, until Stop or the next Watch, each device that comes or goes where the
    // port name may lead is told through Changed; ask IdentityOf again then. Watching costs
    // nothing while nothing changes.
    virtual void Watch(const std::string &portName) = 0;
    virtual void Stop() = 0;

    Notification<> Changed;
};
