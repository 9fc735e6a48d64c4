#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

// A text that is not an integer.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    // The whole message: what() stops at a NUL byte, and a text may hold one.
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The value box's text to a signed 32-bit integer: leading spaces, an optional sign, then
// decimal digits or hexadecimal ones after "$", "x", "X", "0x" or "0X". Decimal must fit
// in 32 signed bits; hexadecimal may have eight significant digits, taken as a 32-bit
// pattern. Anything else throws EConvertError naming the whole text.
int32_t StrToInt(const QString &text);
