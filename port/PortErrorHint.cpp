#include "PortErrorHint.h"

#include "DeviceHolders.h"
#include "SerialDevice.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <grp.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

// The group that may open the device: dialout on Debian, uucp on some other systems.
QString deviceGroup(const QString &devicePath)
{
    struct stat st;
    if (::stat(QFile::encodeName(devicePath).constData(), &st) == 0)
        if (const group *g = ::getgrgid(st.st_gid); g && st.st_gid != 0)
            return QString::fromLocal8Bit(g->gr_name);
    return QStringLiteral("dialout");
}

QString holdersText(const QString &devicePath)
{
    QStringList names;
    for (const DeviceHolder &holder : DeviceHolders(devicePath, QStringLiteral("/proc"), HintScanBudget).holders) {
        const QString program = holder.pid == QCoreApplication::applicationPid()
                                    ? QStringLiteral("this program")
                                    : QStringLiteral("%1 (process %2)").arg(holder.program).arg(holder.pid);
        if (!names.contains(program))
            names << program;
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

QString PortErrorHint(int errorCode, const QString &portName, PortChoice choice)
{
    const QString devicePath = SerialDevice::DevicePath(portName);
    const bool commandLine = choice == PortChoice::CommandLine;
    switch (errorCode) {
    case ENOENT:
        if (portName.trimmed().isEmpty())
            return commandLine ? QStringLiteral("No port is chosen: give one with --port, or choose one in the window's "
                                                "Port Settings.")
                               : QStringLiteral("No port is chosen: choose one in Port Settings.");
        return QStringLiteral("No such port: the adapter is not plugged in, or another port is meant (%1).")
            .arg(commandLine ? QStringLiteral("--port") : QStringLiteral("Port Settings"));
    case EACCES:
        return QStringLiteral("No permission: add your user to the %1 group, then log in again.")
            .arg(deviceGroup(devicePath));
    case EBUSY: {
        const QString holders = holdersText(devicePath);
        if (holders.isEmpty())
            return QStringLiteral("In use: another program holds the port.");
        return QStringLiteral("In use by %1: close the port there first.").arg(holders);
    }
    default:
        return {};
    }
}
