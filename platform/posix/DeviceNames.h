#pragma once

#include "DeviceWatch.h"

#include <string>

// Where this system names its serial devices: the folder of stable links udev makes for
// each adapter (by-id), and sysfs, where an adapter's maker, product and serial number are
// read. Tests point them at folders of their own.
struct DeviceFolders {
    std::string byId = "/dev/serial/by-id";
    std::string sysfs = "/sys";
};

namespace DeviceNames {

// The device a port name opens now: known by its by-id link's name (udev builds it from the
// adapter's maker, product, serial number and interface, so it names the same adapter on
// any port number, after any replug), in words from sysfs where it has them; a device
// without a by-id link (a built-in port, a pseudo-terminal) by its path. Nothing when no
// character device answers to the name.
DeviceIdentity IdentityOf(const std::string &portName, const DeviceFolders &folders);

} // namespace DeviceNames
