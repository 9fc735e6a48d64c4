#pragma once

#include "EOrvane.h"

#include <QString>

#include <cstdint>

// A text that is not an integer.
class EConvertError : public EOrvane
{
public:
    using EOrvane::EOrvane;
};

namespace Commands {

// The longest text the value box holds. No value needs as many characters (the longest
// number is 11); a longer text is refused whole, never cut to a shorter number.
inline constexpr int MaxValueTextLength = 255;

// The value box's text to a signed 32-bit integer: leading spaces, an optional sign, then
// decimal digits or hexadecimal ones after "$", "x", "X", "0x" or "0X". Decimal must fit
// in 32 signed bits; hexadecimal may have eight significant digits, taken as a 32-bit
// pattern. Anything else throws EConvertError naming the whole text.
int32_t StrToInt(const QString &text);

} // namespace Commands
