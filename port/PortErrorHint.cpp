#include "PortErrorHint.h"

#include <cerrno>

QString PortErrorHint(int errorCode, const QString &portName)
{
    Q_UNUSED(portName);
    switch (errorCode) {
    case ENOENT:
        return QStringLiteral("No such port: the adapter is not plugged in, or no port is chosen in Port Settings.");
    case EACCES:
        return QStringLiteral("No permission: add your user to the dialout group, then log in again.");
    case EBUSY:
        return QStringLiteral("In use: another program holds the port.");
    default:
        return {};
    }
}
