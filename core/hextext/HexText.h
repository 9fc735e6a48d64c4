#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text rules of the number entry field, kept apart from any widget so they can be checked
// without a window and shared by every front end. The field's number lives only in its
// text: an unsigned 32-bit number, 0 to FFFFFFFF, every one of them a node address of its
// own. Texts are UTF-8; a text the rules accept is ASCII, so its positions count
// characters in any encoding a front end uses.

enum TEditBase { ebHex, ebDec, ebOct, ebBin };

inline constexpr int BaseRadix[] = {16, 10, 8, 2};

namespace HexText {

// Longest text the field holds; the guards look at most this far past the caret.
inline constexpr int MaxFieldLength = 255;

// What a text must satisfy: digits of the radix and, with validation on, a number in range.
// The range's bounds are never negative.
struct Rules {
    int radix = 16;
    bool validate = false;
    int32_t minValue = 0;
    int32_t maxValue = 0;
};

// Digits to number, never failing: any character maps to some digit value and the
// result wraps modulo 2^32.
uint32_t TextToValue(std::string_view text, int radix);

// Number to upper-case digits without leading zeros.
std::string ValueToText(uint32_t v, int radix);

// With validation on, the range applies (minimum tested first); else every number stands.
uint32_t ClampValue(uint32_t v, const Rules &rules);

// Whether the text is at most MaxFieldLength characters, every one an upper-case digit of
// the radix, the number fits in 32 bits (leading zeros are fine) and, with validation on,
// it lies in range. An empty text is valid (it stands for 0). A longer text is refused
// whole: cutting it would leave another number.
bool IsValidText(std::string_view text, const Rules &rules);

// Letters a-z in upper case, every other character as it was: lower-case digits are taken
// and shown in upper case.
std::string UpperCased(std::string text);

} // namespace HexText
