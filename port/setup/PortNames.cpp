#include "PortNames.h"

#include "SerialDevice.h"

#include <QFile>
#include <QSerialPortInfo>

#include <sys/stat.h>

#include <algorithm>

namespace PortNames {

QStringList SystemPortNames()
{
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

namespace {

bool isCharacterDevice(const QString &portName)
{
    struct stat st;
    const QByteArray path = QFile::encodeName(SerialDevice::DevicePath(portName));
    return ::stat(path.constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

} // namespace

QStringList SetupPortNames(QStringList systemPorts, const QString &currentPort)
{
    if (!currentPort.isEmpty() && !systemPorts.contains(currentPort, Qt::CaseInsensitive)
        && isCharacterDevice(currentPort))
        systemPorts << currentPort;
    std::stable_sort(systemPorts.begin(), systemPorts.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return systemPorts;
}

} // namespace PortNames
