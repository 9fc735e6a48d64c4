#pragma once

#include "EOrvane.h"

#include <string>

// What the serial-port layer raises: the failure's message, followed by the system's error
// code where there is one.
class EComPort : public EOrvane
{
public:
    explicit EComPort(std::string message) : EOrvane(std::move(message)) {}
    EComPort(const std::string &message, int errorCode)
        : EOrvane(message + " (win error code: " + std::to_string(errorCode) + ")"), m_errorCode(errorCode)
    {
    }

    // The system's error code, 0 when the failure came with none.
    int errorCode() const { return m_errorCode; }

private:
    int m_errorCode = 0;
};
