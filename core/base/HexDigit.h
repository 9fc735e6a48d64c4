#pragma once

namespace orvane {

// Value of a hexadecimal digit in either letter case, or -1 for any other character.
constexpr int HexDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a') + 10;
    return -1;
}

// Whether c is a digit the address field shows: 0-9 or upper-case A-F.
constexpr bool IsUpperHexDigit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'F');
}

// A byte of UTF-8 text as the character it is when it stands alone (ASCII); any other
// byte is part of a character no rule here takes, and reads as none of them.
constexpr char32_t AsciiOf(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return b < 0x80 ? b : U'\uFFFD';
}

} // namespace orvane
