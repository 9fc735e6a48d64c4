/*
 * Writes serial port entries into the registry and remembers each one, so that the destructor
 * deletes just the names added here.
 */
#include "RegisteredPorts.h"

#include "TestRegistry.h"

#include <windows.h>

namespace {

const std::string SerialComm = "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM";

} // namespace

RegisteredPorts::RegisteredPorts(std::vector<std::pair<std::string, std::string>> ports)
{
    for (const auto &[device, name] : ports)
        Add(device, name);
}

RegisteredPorts::~RegisteredPorts()
{
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_SET_VALUE, &key);
    // A name the test has already removed fails here, and the failure is ignored.
    for (const auto &[device, name] : m_ports)
        RegDeleteValueA(key, device.c_str());
    RegCloseKey(key);
}

void RegisteredPorts::Add(const std::string &device, const std::string &name)
{
    TestRegistry::PutText(SerialComm, device, name);
    m_ports.emplace_back(device, name);
}
