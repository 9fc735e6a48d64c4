#pragma once

#include <QChar>

namespace orvane {

// Value of a hexadecimal digit in either letter case, or -1 for any other character.
constexpr int HexDigitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    return -1;
}

// Whether c is a digit the address field shows: 0-9 or upper-case A-F.
constexpr bool IsUpperHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

} // namespace orvane
