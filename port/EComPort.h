#pragma once

#include <QString>

#include <stdexcept>

// What the serial-port layer raises: the failure's message, followed by the system's
// error code where there is one.
class EComPort : public std::runtime_error
{
public:
    explicit EComPort(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    EComPort(const QString &message, int errorCode)
        : EComPort(QStringLiteral("%1 (win error code: %2)").arg(message).arg(errorCode))
    {
    }

    // The whole message: what() stops at a NUL byte.
    QString message() const { return m_message; }

private:
    QString m_message;
};
