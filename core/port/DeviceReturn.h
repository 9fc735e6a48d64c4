#pragma once

#include "DeviceWatch.h"

#include <string>

// Waiting for a lost device to come back under its port name: what is there now, told
// against the device waited for, and how the wait is put to the user.
namespace DeviceReturn {

enum class Seen {
    Absent,    // nothing answers to the name
    Same,      // the device waited for: it may be opened again
    Different, // another device took the name: it is never opened in its place
};

Seen Compare(const DeviceIdentity &waitedFor, const DeviceIdentity &now);

// The hint while waiting: which device, and that the port reopens by itself; for a
// different device on the name, that too.
std::string WaitingHint(const DeviceIdentity &waitedFor, const std::string &portName, Seen seen);

} // namespace DeviceReturn
