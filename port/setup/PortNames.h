#pragma once

#include <QStringList>

namespace PortNames {

// Names of the serial ports the system knows of (ttyUSB0, ttyS0, ...).
QStringList SystemPortNames();

// The setup dialog's port list: the system's ports sorted without regard to letter case,
// plus the current port when it names an existing character device the system does not
// list (a pseudo-terminal, a /dev/serial/by-id link), so that OK does not lose it.
QStringList SetupPortNames(QStringList systemPorts, const QString &currentPort);

} // namespace PortNames
