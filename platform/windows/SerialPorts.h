#pragma once

#include <string>
#include <vector>

// The serial ports Windows knows, as the setup dialog lists them.
namespace SerialPorts {

struct Entry {
    std::string name;         // COM7: what is stored when it is chosen
    std::string friendlyName; // "USB Serial Port (COM7)" as Device Manager shows it; "" when none

    bool operator==(const Entry &) const = default;
};

// The ports registered with the system (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM) as the registry
// holds them, with the friendly names SetupAPI gives (the setup dialog's rows are made of
// them, each once and sorted, by PortRows::Rows). 0, or the registry's code when the list
// cannot be read (the setup dialog's "Registry error"). A machine without serial ports has
// no such key: that is an empty list.
int Read(std::vector<Entry> &ports);

} // namespace SerialPorts
