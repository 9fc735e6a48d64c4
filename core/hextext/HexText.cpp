/*
 * Converts between digits and unsigned 32-bit numbers and holds the tests for a field's text.
 * TextToValue accepts anything and wraps, whereas IsValidText is strict, so a text should pass the
 * latter before its number is relied on.
 */
#include "HexText.h"

#include "AsciiText.h"
#include "HexDigit.h"

#include <algorithm>

namespace HexText {

uint32_t TextToValue(std::string_view text, int radix)
{
    uint32_t result = 0;
    for (const char c : text) {
        // Digit values come from 8-bit arithmetic on the character code, so letters
        // past F and other characters still give a number rather than an error.
        uint8_t d = static_cast<uint8_t>(static_cast<unsigned char>(c) - 48);
        // "A" is 65, less 48 gives 17, less 7 gives 10. A character below "0" wraps round first: a
        // space gives 240, then 233.
        if (d > 10)
            d = static_cast<uint8_t>(d - 7);
        result = result * static_cast<uint32_t>(radix) + d;
    }
    return result;
}

std::string ValueToText(uint32_t n, int radix)
{
    std::string text;
    do {
        const int digit = static_cast<int>(n % static_cast<uint32_t>(radix));
        text.insert(text.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10));
        n /= static_cast<uint32_t>(radix);
    } while (n != 0);
    return text;
}

uint32_t ClampValue(uint32_t v, const Rules &rules)
{
    if (!rules.validate)
        return v;
    const auto min = static_cast<uint32_t>(std::max(rules.minValue, 0));
    const auto max = static_cast<uint32_t>(std::max(rules.maxValue, 0));
    // With a minimum of 20 above a maximum of 10, 5 becomes 20 and 25 becomes 10.
    if (v < min)
        return min;
    if (v > max)
        return max;
    return v;
}

bool IsValidText(std::string_view text, const Rules &rules)
{
    if (text.size() > static_cast<std::size_t>(MaxFieldLength))
        return false;
    uint64_t n = 0;
    for (const char byte : text) {
        const char32_t c = orvane::AsciiOf(byte);
        if (!orvane::IsUpperHexDigit(c) || orvane::HexDigitValue(c) >= rules.radix)
            return false;
        n = n * static_cast<uint64_t>(rules.radix) + static_cast<uint64_t>(orvane::HexDigitValue(c));
        // Testing after each digit keeps n within 32 bits before the next multiplication, so the
        // 64-bit sum can't overflow however long the text is.
        if (n > UINT32_MAX)
            return false; // the number would wrap on its way to the node
    }
    // The range is tested on the whole number only; an empty text counts as 0 here, so it is
    // refused when the minimum is above 0.
    if (rules.validate && (n < static_cast<uint64_t>(std::max(rules.minValue, 0))
                           || n > static_cast<uint64_t>(std::max(rules.maxValue, 0))))
        return false;
    return true;
}

std::string UpperCased(std::string text)
{
    for (char &c : text)
        c = AsciiText::Upper(c);
    return text;
}

} // namespace HexText
