#pragma once

#include "EOrvane.h"

#include <cstdint>
#include <string>

// A text that is not an integer.
class EConvertError : public EOrvane
{
public:
    using EOrvane::EOrvane;
};

namespace Commands {

// The longest text the value box holds, in characters. No value needs as many (the longest
// number is 11); a longer text is refused whole, never cut to a shorter number.
inline constexpr int MaxValueTextLength = 255;

// The value box's text to a signed 32-bit integer: leading spaces, an optional sign, then
// decimal digits or hexadecimal ones after "$", "x", "X", "0x" or "0X". Decimal must fit
// in 32 signed bits; hexadecimal may have eight significant digits, taken as a 32-bit
// pattern. Anything else throws EConvertError naming the whole text.
int32_t StrToInt(const std::string &text);

} // namespace Commands
