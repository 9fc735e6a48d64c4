/*
 * Turns the system's serial port entries into the setup dialog's rows; a nonzero read code throws
 * before any row is built.
 */
#include "SystemPortList.h"

#include "EComPort.h"
#include "SerialPorts.h"

std::vector<PortListing> SystemPortList()
{
    std::vector<SerialPorts::Entry> ports;
    if (const int code = SerialPorts::Read(ports))
        throw EComPort("Registry error", code);
    std::vector<PortListing> listed;
    for (const SerialPorts::Entry &port : ports)
        listed.push_back({port.name, port.friendlyName, true});
    return listed;
}
