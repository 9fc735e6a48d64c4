/*
 * Gathers the serial ports the setup dialog can offer and words a description for each.
 * CurrentPortList reads the system's adapters, takes the short port names from them and has
 * LinksIn list the folder's links; SetupPortList joins both with the current port. Ports and links
 * are matched to adapters by the device their paths lead to, so a link and a short name for one
 * device get the same adapter's text. Nothing is kept between calls.
 */
#include "PortNames.h"

#include "QtText.h"
#include "Termios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>

#include <sys/stat.h>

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
    // The comma goes in only after other words: an adapter with nothing but the serial number A5
    // reads "serial A5", and one with no texts gives an empty string.
    if (!adapter.serialNumber.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("serial ") + adapter.serialNumber;
    return text;
}

namespace {

QString devicePath(const QString &portName)
{
    return QtText::ToQString(Termios::DevicePath(QtText::ToUtf8(portName)));
}

// The device a path leads to, links followed; the path itself when it leads nowhere yet.
QString deviceAt(const QString &path)
{
    const QString device = QFileInfo(path).canonicalFilePath();
    return device.isEmpty() ? path : device;
}

// The adapters by the device each leads to, each followed once: a list of every port
// against every adapter cost 94 s at 3,000 ports.
class AdapterIndex
{
public:
    explicit AdapterIndex(const QList<Adapter> &adapters)
    {
        for (const Adapter &adapter : adapters)
            m_byDevice.insert(deviceAt(adapter.device), &adapter); // the first one wins
    }

    QString describeDevice(const QString &device) const
    {
        const Adapter *adapter = m_byDevice.value(device);
        return adapter ? Describe(*adapter) : QString();
    }

    QString describePort(const QString &portName) const
    {
        return describeDevice(deviceAt(devicePath(portName)));
    }

private:
    // The pointers lead into the list given to the constructor, which must outlive the index and
    // stay unchanged.
    QHash<QString, const Adapter *> m_byDevice;
};

bool isCharacterDevice(const QString &portName)
{
    struct stat st;
    const QByteArray path = QFile::encodeName(devicePath(portName));
    // stat follows links, so a link to a character device counts; a path that can't be looked up
    // gives false.
    return ::stat(path.constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

} // namespace

std::vector<PortListing> LinksIn(const QString &folder, const QList<Adapter> &adapters)
{
    const AdapterIndex index(adapters);
    std::vector<PortListing> links;
    const QDir dir(folder);
    // QDir::System is needed for links that lead to device files, which QDir::Files alone leaves
    // out.
    for (const QFileInfo &link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!link.isSymLink())
            continue;
        const QString device = link.canonicalFilePath(); // empty for a link to nothing
        if (device.isEmpty())
            continue;
        QString description = index.describeDevice(device);
        const QString now = QFileInfo(device).fileName();
        // For a link to /dev/ttyUSB0 the adapter's text is followed by " (ttyUSB0)"; with no
        // adapter text it is just "ttyUSB0".
        description = description.isEmpty() ? now : description + QStringLiteral(" (") + now + u')';
        // The link's own path is listed, not the device's, since the device's number may change on
        // a replug.
        links.push_back({QtText::ToUtf8(link.absoluteFilePath()), QtText::ToUtf8(description), true});
    }
    return links;
}

std::vector<PortListing> SetupPortList(const QStringList &systemPorts, const std::vector<PortListing> &links,
                                       const QList<Adapter> &adapters, const QString &currentPort)
{
    const AdapterIndex index(adapters);
    std::vector<PortListing> ports;
    for (const QString &name : systemPorts)
        ports.push_back({QtText::ToUtf8(name), QtText::ToUtf8(index.describePort(name)), true});
    ports.insert(ports.end(), links.begin(), links.end());
    if (!currentPort.isEmpty() && isCharacterDevice(currentPort))
        ports.push_back({QtText::ToUtf8(currentPort), QtText::ToUtf8(index.describePort(currentPort)), true});
    return ports;
}

std::vector<PortListing> CurrentPortList(const QString &currentPort, const QString &byIdFolder)
{
    // One reading serves both the names and the descriptions, so they agree.
    const QList<Adapter> adapters = SystemAdapters();
    QStringList systemPorts;
    for (const Adapter &adapter : adapters)
        systemPorts << QFileInfo(adapter.device).fileName();
    return SetupPortList(systemPorts, LinksIn(byIdFolder, adapters), adapters, currentPort);
}

} // namespace PortNames
