#include "PortNaming.h"

std::string ShortPortName(const std::string &port)
{
    const std::string device = "\\\\.\\";
    return port.rfind(device, 0) == 0 ? port.substr(device.size()) : port;
}
