#pragma once

#include <QList>
#include <QString>

namespace PortNames {

// A USB serial adapter as the system describes it; any text may be empty.
struct Adapter {
    QString device; // its device path, /dev/ttyUSB0
    QString maker;
    QString product;
    QString serialNumber;
};

// One row of the setup dialog's port list: the name stored when it is chosen, and what
// tells it apart from the others.
struct PortChoice {
    QString name;
    QString description;
    bool present = true;

    bool operator==(const PortChoice &) const = default;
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
QList<PortChoice> LinksIn(const QString &folder, const QList<Adapter> &adapters);

// The setup dialog's port list: the system's ports (by short name: ttyUSB0) and the links, sorted as text
// without regard to letter case, plus the current port whatever it is, so that OK never
// loses it: marked as not present when no device answers to its name.
QList<PortChoice> SetupPortList(const QStringList &systemPorts, const QList<PortChoice> &links,
                                const QList<Adapter> &adapters, const QString &currentPort);

// The list as the system has it now, read from byIdFolder for the links.
QList<PortChoice> CurrentPortList(const QString &currentPort, const QString &byIdFolder = ByIdFolder);

} // namespace PortNames
