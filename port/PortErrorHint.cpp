#include "PortErrorHint.h"

#include "DeviceHolders.h"
#include "SerialDevice.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

// Who may open the device: its group, when the group may read and write it (dialout on
// Debian, uucp on some other systems) and is not root's, which no user should be put in;
// else its owner alone. A device the system does not show is taken to be dialout's.
QString permissionHint(const QString &devicePath)
{
    struct stat st;
    if (::stat(QFile::encodeName(devicePath).constData(), &st) != 0)
        return QStringLiteral("No permission: add your user to the dialout group, then log in again.");
    const group *g = st.st_gid != 0 ? ::getgrgid(st.st_gid) : nullptr;
    if (g && (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP))
        return QStringLiteral("No permission: add your user to the %1 group, then log in again.")
            .arg(QString::fromLocal8Bit(g->gr_name));
    const passwd *owner = ::getpwuid(st.st_uid);
    const QString ownerName = owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(st.st_uid);
    return QStringLiteral("No permission: only its owner (%1) may open the device.").arg(ownerName);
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
        return permissionHint(devicePath);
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
