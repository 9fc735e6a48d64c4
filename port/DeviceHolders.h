#pragma once

#include <QList>
#include <QString>

// Which processes hold a device open, as far as /proc shows it: only the processes whose
// descriptors this user may read (their own, for anyone but root).
struct DeviceHolder {
    int pid;
    QString program; // the short name the kernel keeps for it (comm)
};

// deviceFile is followed through links first, so a /dev/serial/by-id name finds the
// holders of the ttyUSB it stands for. procRoot is /proc but for tests.
QList<DeviceHolder> DeviceHolders(const QString &deviceFile, const QString &procRoot = QStringLiteral("/proc"));
