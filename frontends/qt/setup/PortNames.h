#pragma once

#include "PortRows.h"

#include <QList>
#include <QString>

#include <vector>

namespace PortNames {

// A USB serial adapter as the system describes it; any text may be empty.
struct Adapter {
    QString device; // its device path, /dev/ttyUSB0
    QString maker;
    QString product;
    QString serialNumber;
};

// Where udev keeps links named after the adapter, which survive a replug under another
// ttyUSB number.
inline const QString ByIdFolder = QStringLiteral("/dev/serial/by-id");

// The serial ports the system knows of, with what it knows of the adapters behind them.
QList<Adapter> SystemAdapters();

// "FTDI FT232R USB UART, serial A50285BI": what the system knows of an adapter.
QString Describe(const Adapter &adapter);

// The links in folder (a by-id folder) as full paths, each described by the adapter it
// points to, or else by the device it points to. A folder that is missing gives none.
std::vector<PortListing> LinksIn(const QString &folder, const QList<Adapter> &adapters);

// The ports there are for the setup dialog: the system's ports (by short name: ttyUSB0),
// each described by its adapter, the links, and the current port when a device answers to
// its name though the system does not list it (a pseudo-terminal, a path typed once). The
// dialog's rows are made of them by PortRows::Rows.
std::vector<PortListing> SetupPortList(const QStringList &systemPorts, const std::vector<PortListing> &links,
                                       const QList<Adapter> &adapters, const QString &currentPort);

// The ports as the system has them now, read from byIdFolder for the links.
std::vector<PortListing> CurrentPortList(const QString &currentPort, const QString &byIdFolder = ByIdFolder);

} // namespace PortNames
