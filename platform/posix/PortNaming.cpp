/*
 * Follows a port name's links to the device and drops the leading /dev/; an unresolvable path is
 * used as it stands, and one outside /dev gives its last component.
 */
#include "PortNaming.h"

#include "Termios.h"

#include <filesystem>
#include <system_error>

std::string ShortPortName(const std::string &port)
{
    const std::filesystem::path path = Termios::DevicePath(port);
    std::error_code error;
    std::filesystem::path device = std::filesystem::canonical(path, error);
    if (error)
        device = path;
    const std::string dev = "/dev/";
    const std::string name = device.string();
    return name.rfind(dev, 0) == 0 ? name.substr(dev.size()) : device.filename().string();
}
