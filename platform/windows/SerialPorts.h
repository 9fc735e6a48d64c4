#pragma once

#include <string>
#include <vector>

// The serial ports Windows knows, as the setup dialog lists them.
namespace SerialPorts {

struct Entry {
    std::string name;         // COM7: what is stored when it is chosen
    std::string friendlyName; // "USB Serial Port (COM7)" as Device Manager shows it; "" when none

    // What the list shows: the friendly name, else the name.
    const std::string &Text() const { return friendlyName.empty() ? name : friendlyName; }
    bool operator==(const Entry &) const = default;
};

// The ports registered with the system (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM), each once,
// sorted by name as text without regard to letter case (COM10 before COM2), with the
// friendly names SetupAPI gives. 0, or the registry's code when the list cannot be read
// (the setup dialog's "Registry error"). A machine without serial ports has no such key:
// that is an empty list.
int Read(std::vector<Entry> &ports);

// Names sorted as the list has them, each once in any letter case (the first spelling kept).
std::vector<std::string> Sorted(std::vector<std::string> names);

} // namespace SerialPorts
