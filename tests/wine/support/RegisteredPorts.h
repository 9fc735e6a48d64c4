#pragma once

#include <string>
#include <utility>
#include <vector>

// Serial ports registered for a test where serial drivers register theirs
// (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM: device, port name), unregistered at its end; or
// unregistered earlier, as an adapter pulled out.
class RegisteredPorts
{
public:
    explicit RegisteredPorts(std::vector<std::pair<std::string, std::string>> ports);
    ~RegisteredPorts();

    void Add(const std::string &device, const std::string &name);

private:
    std::vector<std::pair<std::string, std::string>> m_ports;
};
