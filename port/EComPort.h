#pragma once

#include "EOrvane.h"

// What the serial-port layer raises: the failure's message, followed by the system's
// error code where there is one.
class EComPort : public EOrvane
{
public:
    explicit EComPort(const QString &message) : EOrvane(message) {}
    EComPort(const QString &message, int errorCode)
        : EOrvane(QStringLiteral("%1 (win error code: %2)").arg(message).arg(errorCode))
    {
    }
};
