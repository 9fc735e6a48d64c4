#include "DeviceHolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool holds(const QString &fdFolder, const QString &device)
{
    // Unreadable for another user's processes: those are passed over.
    const QDir fds(fdFolder);
    for (const QString &fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)) == device)
            return true;
    return false;
}

QString programOf(const QString &processFolder)
{
    QFile comm(processFolder + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.read(64)).trimmed();
}

} // namespace

QList<DeviceHolder> DeviceHolders(const QString &deviceFile, const QString &procRoot)
{
    QList<DeviceHolder> holders;
    const QString device = QFileInfo(deviceFile).canonicalFilePath();
    if (device.isEmpty())
        return holders;
    const QDir proc(procRoot);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        const QString folder = proc.filePath(entry);
        if (holds(folder + QStringLiteral("/fd"), device))
            holders << DeviceHolder{pid, programOf(folder)};
    }
    return holders;
}
