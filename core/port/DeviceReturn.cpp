/*
 * Tells by identity key whether the device now on a port name is the one waited for, and words the
 * wait for the user.
 */
#include "DeviceReturn.h"

namespace DeviceReturn {

Seen Compare(const DeviceIdentity &waitedFor, const DeviceIdentity &now)
{
    // Tested first, since SameDevice is false for an absent device too.
    if (!now.Present())
        return Seen::Absent;
    return now.SameDevice(waitedFor) ? Seen::Same : Seen::Different;
}

std::string WaitingHint(const DeviceIdentity &waitedFor, const std::string &portName, Seen seen)
{
    const std::string waiting = "Waiting for " + waitedFor.words + " to come back: the port reopens by itself.";
    if (seen != Seen::Different)
        return waiting;
    return "The device on " + portName + " is a different one, not opened. " + waiting;
}

} // namespace DeviceReturn
