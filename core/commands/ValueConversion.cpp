/*
 * Reads a signed 32-bit number from typed text: spaces and a sign are taken off first, then the
 * prefix picks the hexadecimal or the decimal branch. Both gather an unsigned magnitude and apply
 * the sign last, and each refusal throws the same error quoting the untouched text.
 */
#include "ValueConversion.h"

#include "HexDigit.h"

#include <string_view>

namespace Commands {

int32_t StrToInt(const std::string &text)
{
    const auto invalid = [&text] { return EConvertError("'" + text + "' is not a valid integer value"); };

    std::string_view s(text);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }

    uint32_t magnitude = 0;
    if (s.starts_with("0x") || s.starts_with("0X") || s.starts_with('$') || s.starts_with('x') || s.starts_with('X')) {
        s.remove_prefix(s.front() == '0' ? 2 : 1);
        if (s.empty())
            throw invalid();
        int significant = 0;
        for (const char c : s) {
            const int d = orvane::HexDigitValue(orvane::AsciiOf(c));
            if (d < 0)
                throw invalid();
            // Leading zeros are not counted, so "$000000001" passes, while a ninth significant
            // digit would push the top bits out of the shift.
            if (magnitude != 0 || d != 0)
                ++significant;
            if (significant > 8)
                throw invalid();
            magnitude = magnitude << 4 | static_cast<uint32_t>(d);
        }
        // A 32-bit pattern; the sign applies to it as to any number.
        return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    }

    if (s.empty())
        throw invalid();
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            throw invalid();
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > limit)
            throw invalid();
    }
    return static_cast<int32_t>(negative ? 0 - value : value);
}

} // namespace Commands
