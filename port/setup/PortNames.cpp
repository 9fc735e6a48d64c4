#include "PortNames.h"

#include "SerialDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <sys/stat.h>

#include <algorithm>

namespace PortNames {

QList<Adapter> SystemAdapters()
{
    QList<Adapter> adapters;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        adapters << Adapter{info.systemLocation(), info.manufacturer(), info.description(), info.serialNumber()};
    return adapters;
}

QString Describe(const Adapter &adapter)
{
    QStringList words;
    if (!adapter.maker.isEmpty())
        words << adapter.maker;
    // Drivers often repeat the maker at the start of the product name.
    if (!adapter.product.isEmpty() && adapter.product != adapter.maker)
        words << adapter.product;
    QString text = words.join(u' ');
    if (!adapter.serialNumber.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("serial ") + adapter.serialNumber;
    return text;
}

namespace {

// The device a path leads to, links followed; the path itself when it leads nowhere yet.
QString deviceAt(const QString &path)
{
    const QString device = QFileInfo(path).canonicalFilePath();
    return device.isEmpty() ? path : device;
}

const Adapter *adapterAt(const QString &device, const QList<Adapter> &adapters)
{
    for (const Adapter &adapter : adapters)
        if (deviceAt(adapter.device) == device)
            return &adapter;
    return nullptr;
}

QString describeDevice(const QString &device, const QList<Adapter> &adapters)
{
    const Adapter *adapter = adapterAt(device, adapters);
    return adapter ? Describe(*adapter) : QString();
}

QString describePort(const QString &portName, const QList<Adapter> &adapters)
{
    return describeDevice(deviceAt(SerialDevice::DevicePath(portName)), adapters);
}

bool isCharacterDevice(const QString &portName)
{
    struct stat st;
    const QByteArray path = QFile::encodeName(SerialDevice::DevicePath(portName));
    return ::stat(path.constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool listed(const QList<PortChoice> &choices, const QString &name)
{
    return std::any_of(choices.begin(), choices.end(),
                       [&](const PortChoice &c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

QList<PortChoice> LinksIn(const QString &folder, const QList<Adapter> &adapters)
{
    QList<PortChoice> links;
    const QDir dir(folder);
    for (const QFileInfo &link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!link.isSymLink())
            continue;
        const QString device = link.canonicalFilePath(); // empty for a link to nothing
        if (device.isEmpty())
            continue;
        QString description = describeDevice(device, adapters);
        const QString now = QFileInfo(device).fileName();
        description = description.isEmpty() ? now : description + QStringLiteral(" (") + now + u')';
        links << PortChoice{link.absoluteFilePath(), description, true};
    }
    return links;
}

QList<PortChoice> SetupPortList(const QStringList &systemPorts, const QList<PortChoice> &links,
                                const QList<Adapter> &adapters, const QString &currentPort)
{
    QList<PortChoice> choices;
    for (const QString &name : systemPorts)
        choices << PortChoice{name, describePort(name, adapters), true};
    for (const PortChoice &link : links)
        if (!listed(choices, link.name))
            choices << link;
    if (!currentPort.isEmpty() && !listed(choices, currentPort)) {
        const bool present = isCharacterDevice(currentPort);
        choices << PortChoice{currentPort,
                              present ? describePort(currentPort, adapters) : QStringLiteral("not present"), present};
    }
    std::stable_sort(choices.begin(), choices.end(), [](const PortChoice &a, const PortChoice &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return choices;
}

QList<PortChoice> CurrentPortList(const QString &currentPort, const QString &byIdFolder)
{
    const QList<Adapter> adapters = SystemAdapters();
    QStringList systemPorts;
    for (const Adapter &adapter : adapters)
        systemPorts << QFileInfo(adapter.device).fileName();
    return SetupPortList(systemPorts, LinksIn(byIdFolder, adapters), adapters, currentPort);
}

} // namespace PortNames
