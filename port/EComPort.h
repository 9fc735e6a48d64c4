#pragma once

#include "EOrvane.h"

// What the serial-port layer raises: the failure's message, followed by the system's
// error code where there is one.
class EComPort : public EOrvane
{
public:
    explicit EComPort(const QString &message) : EOrvane(message) {}
    EComPort(const QString &message, int errorCode)
        : EOrvane(QStringLiteral("%1 (win error code: %2)").arg(message).arg(errorCode)), m_errorCode(errorCode)
    {
    }

    // The system's error code, 0 when the failure came with none.
    int errorCode() const { return m_errorCode; }

private:
    int m_errorCode = 0;
};
