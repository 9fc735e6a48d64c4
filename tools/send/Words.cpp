#include "Words.h"

#include "AsciiText.h"

namespace Send {

namespace {

// The character at pos in UTF-8 and its length; a byte that begins no character reads as
// itself alone, as NoCharacter.
constexpr char32_t NoCharacter = 0xFFFFFFFF;

char32_t decodeAt(std::string_view text, std::size_t pos, std::size_t &length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char first = byte(0);
    length = 1;
    if (first < 0x80)
        return first;
    std::size_t count = 0;
    if (first >= 0xC2 && first <= 0xDF)
        count = 2;
    else if (first >= 0xE0 && first <= 0xEF)
        count = 3;
    else if (first >= 0xF0 && first <= 0xF4)
        count = 4;
    if (count == 0 || pos + count > text.size())
        return NoCharacter;
    char32_t c = first & (0x7F >> count);
    for (std::size_t i = 1; i < count; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return NoCharacter;
        c = c << 6 | (byte(i) & 0x3F);
    }
    // Overlong forms and surrogates are no characters.
    if ((count == 3 && c < 0x800) || (count == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return NoCharacter;
    length = count;
    return c;
}

// White space as a text's words are told apart by: the separators and the control
// characters that space text.
bool isSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
        const char32_t c = decodeAt(text, pos, length);
        if (c != NoCharacter && isSpace(c)) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word.append(text.substr(pos, length));
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

std::string Simplified(std::string_view text)
{
    return AsciiText::Joined(SplitWords(text), " ");
}

std::string Printable(std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t pos = 0, length = 0; pos < text.size(); pos += length) {
        const char32_t c = decodeAt(text, pos, length);
        if (c == NoCharacter || isControl(c)) {
            const unsigned value = c == NoCharacter ? static_cast<unsigned char>(text[pos]) : static_cast<unsigned>(c);
            shown += "\\x";
            shown += Hex[value / 16];
            shown += Hex[value % 16];
        } else {
            shown.append(text.substr(pos, length));
        }
    }
    return shown;
}

} // namespace Send
