#pragma once

#include "DeviceWatch.h"

#include <string>

// Which device a COM name leads to now, as Windows keeps its devices (SetupAPI).
namespace DeviceInstances {

// The device instance behind the name: a present device whose device key's PortName is the
// name (a device of the Ports class, or one with a COM port interface, as USB modems have),
// known by its instance ID (FTDIBUS\VID_0403+PID_6001+A50285BIA\0000), so a number that
// Windows has given to another adapter is told apart, in its friendly name's words. A DOS
// device of that name with no instance behind it is known by the name. Nothing when the
// system has neither (Wine has neither for a port it maps while it runs).
DeviceIdentity IdentityOf(const std::string &portName);

} // namespace DeviceInstances
