/*
 * Translates between the spelling of names and values on an INI line and the text they stand for.
 * A value is read in two steps: unescapedValue takes off quotes and escapes and splits at unquoted
 * commas, then valueOfText sorts out the "@" forms of a value that is no list. EscapedText goes
 * the other way, adding the "@" prefix first and escaping afterwards, so that reading undoes both
 * in reverse order. Nothing is kept between calls, and a malformed escape gives some text rather
 * than an error.
 */
#include "IniEscaping.h"

#include "AsciiText.h"

#include <vector>

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The caller has already checked c with isHexDigit; another character would give a meaningless
// number.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return AsciiText::Upper(c) - 'A' + 10;
}

// A UTF-16 code unit as UTF-8, as the escapes in names and values give them; a lone
// surrogate is no character and becomes the replacement character.
void appendCodeUnit(std::string &to, unsigned unit)
{
    unit &= 0xFFFF;
    // Each unit is judged alone, so a surrogate pair written as two escapes becomes two
    // replacement characters.
    if (unit >= 0xD800 && unit <= 0xDFFF)
        unit = 0xFFFD;
    if (unit < 0x80) {
        to += static_cast<char>(unit);
    } else if (unit < 0x800) {
        to += static_cast<char>(0xC0 | (unit >> 6));
        to += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        to += static_cast<char>(0xE0 | (unit >> 12));
        to += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        to += static_cast<char>(0x80 | (unit & 0x3F));
    }
}

// A name as written, '\' standing for '/' and "%XX" or "%UXXXX" for a character.
std::string unescapedName(std::string_view key)
{
    std::string name;
    std::size_t i = 0;
    while (i < key.size()) {
        const char ch = key[i];
        if (ch == '\\') {
            name += '/';
            ++i;
            continue;
        }
        // A '%' that ends the name stands for itself, which also keeps key[first] below within
        // bounds.
        if (ch != '%' || i == key.size() - 1) {
            name += ch;
            ++i;
            continue;
        }
        std::size_t first = i + 1;
        std::size_t digits = 2;
        if (key[first] == 'U') {
            ++first;
            digits = 4;
        }
        unsigned code = 0;
        // Too few characters left makes the escape malformed before a digit is read: "%4" at the
        // end, or "%U41", which needs four digits.
        bool ok = first + digits <= key.size();
        for (std::size_t d = 0; ok && d < digits; ++d) {
            ok = isHexDigit(key[first + d]);
            if (ok)
                code = code * 16 + static_cast<unsigned>(hexValue(key[first + d]));
        }
        // Only the '%' is copied and reading goes on right after it, so "%zz" stays "%zz".
        if (!ok) {
            name += '%';
            ++i;
            continue;
        }
        appendCodeUnit(name, code);
        i = first + digits;
    }
    return name;
}

void chopTrailingSpaces(std::string &text, std::size_t limit)
{
    while (text.size() > limit && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
}

// A value as written: spaces before it skipped, '\' escapes, "quoted" parts, and unquoted
// commas between the items of a list. Returns whether it is a list.
bool unescapedValue(std::string_view raw, std::string &text, std::vector<std::string> &items)
{
    static constexpr char Escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},   {'r', '\r'}, {'t', '\t'},
                                          {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    bool isList = false;
    bool inQuotes = false;
    // Set by a quote anywhere in the current item and cleared at a list comma; while set, trailing
    // spaces of the item are kept.
    bool quoted = false;
    unsigned escape = 0;
    std::size_t i = 0;
    std::size_t chopLimit = 0;
    const std::size_t size = raw.size();

skipSpaces:
    while (i < size && (raw[i] == ' ' || raw[i] == '\t'))
        ++i;
normal:
    // What is in text by now came from escapes, quotes or earlier parts and is not trimmed. In
    // "a\t" followed by two spaces the limit is 2, so the spaces go and the escaped tab stays.
    chopLimit = text.size();
    while (i < size) {
        switch (raw[i]) {
        case '\\': {
            ++i;
            if (i >= size)
                goto end;
            const char ch = raw[i++];
            for (const auto &code : Escapes) {
                if (ch == code[0]) {
                    text += code[1];
                    goto normal;
                }
            }
            if (ch == 'x') {
                escape = 0;
                if (i >= size)
                    goto end;
                if (isHexDigit(raw[i]))
                    goto hexEscape;
            } else if (ch >= '0' && ch <= '7') {
                escape = static_cast<unsigned>(ch - '0');
                goto octalEscape;
            } else if (ch == '\n' || ch == '\r') {
                // A two-character line end, in either order, is skipped as one; nothing is added,
                // so the value runs on into the next line.
                if (i < size && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != ch)
                    ++i;
            }
            // An unknown escape, or "\x" without a hex digit after it, also ends here having added
            // nothing: "\q" vanishes whole.
            chopLimit = text.size();
            break;
        }
        case '"':
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            // Spaces after a closing quote are dropped, so a quoted "a" followed by a space and b
            // reads as "ab".
            if (!inQuotes)
                goto skipSpaces;
            break;
        case ',':
            if (!inQuotes) {
                if (!quoted)
                    chopTrailingSpaces(text, chopLimit);
                if (!isList) {
                    isList = true;
                    items.clear();
                }
                items.push_back(text);
                text.clear();
                quoted = false;
                ++i;
                goto skipSpaces;
            }
            [[fallthrough]];
        default: {
            // The scan starts one past i, so a comma that fell through from inside quotes is
            // copied itself and the loop always moves on.
            std::size_t j = i + 1;
            while (j < size && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',')
                ++j;
            text.append(raw.substr(i, j - i));
            i = j;
        }
        }
    }
    if (!quoted)
        chopTrailingSpaces(text, chopLimit);
    goto end;

hexEscape:
    // Takes as many hex digits as follow, keeping the low 16 bits: "\x12345" gives 0x2345.
    // EscapedText has to guard the digits after an escape because of this.
    while (i < size && isHexDigit(raw[i]))
        escape = ((escape << 4) + static_cast<unsigned>(hexValue(raw[i++]))) & 0xFFFF;
    appendCodeUnit(text, escape);
    if (i >= size)
        goto end;
    goto normal;

octalEscape:
    while (i < size && raw[i] >= '0' && raw[i] <= '7')
        escape = ((escape << 3) + static_cast<unsigned>(raw[i++] - '0')) & 0xFFFF;
    appendCodeUnit(text, escape);
    if (i >= size)
        goto end;
    goto normal;

end:
    // The last item has no comma after it and is added here; for a list, text holds just that
    // item, which is why ValueOf does not use it.
    if (isList)
        items.push_back(text);
    return isList;
}

// How many arguments "@Size(1 2)" and its kind give, as they were always counted.
std::size_t argumentCount(std::string_view text, std::size_t open)
{
    // Counts separators, not numbers: "1 2)" has one space and one ')' and gives 2, while a
    // doubled space gives 3, and "@Size(1  2)" is then read as plain text.
    std::size_t count = 0;
    for (std::size_t i = open + 1; i < text.size(); ++i)
        if (text[i] == ')' || text[i] == ' ')
            ++count;
    return count;
}

// What a value that is no list stands for: "@@" begins a text that begins with "@";
// "@String(...)" is a text; other "@Kind(...)" forms are values of other kinds.
IniEscaping::Value valueOfText(std::string_view text)
{
    using Kind = IniEscaping::Value::Kind;
    if (text.starts_with('@')) {
        if (text.ends_with(')')) {
            if (text.starts_with("@ByteArray(") || text.starts_with("@Variant(") || text.starts_with("@DateTime(")
                || text == "@Invalid()")
                return {Kind::Other, {}};
            // Takes off the 8 characters of "@String(" and the final ')', 9 in all.
            if (text.starts_with("@String("))
                return {Kind::Text, std::string(text.substr(8, text.size() - 9))};
            if ((text.starts_with("@Rect(") && argumentCount(text, 5) == 4)
                || (text.starts_with("@Size(") && argumentCount(text, 5) == 2)
                || (text.starts_with("@Point(") && argumentCount(text, 6) == 2))
                return {Kind::Other, {}};
        }
        if (text.starts_with("@@"))
            return {Kind::Text, std::string(text.substr(1))};
    }
    return {Kind::Text, std::string(text)};
}

} // namespace

namespace IniEscaping {

std::string UnescapedName(std::string_view written)
{
    return unescapedName(written);
}

Value ValueOf(std::string_view written)
{
    std::string text;
    std::vector<std::string> items;
    if (!unescapedValue(written, text, items))
        return valueOfText(text);
    // A list whose items hold values of other kinds is no list of texts.
    for (const std::string &item : items)
        if (item.starts_with('@') && !item.starts_with("@@"))
            return {Value::Kind::Other, {}};
    // Quotes and escapes stay in the text here, unlike in a Text value; only the white space
    // around it goes.
    return {Value::Kind::List, std::string(AsciiText::Trimmed(written))};
}

std::string EscapedText(std::string_view text)
{
    // A NUL byte would end the text for many readers; a leading "@" would make it a kind.
    std::string value;
    // NUL is tested first because the "@String(" form also covers a leading "@": reading returns
    // what is inside the brackets without taking off another "@".
    if (text.find('\0') != std::string_view::npos)
        value = "@String(" + std::string(text) + ")";
    else if (text.starts_with('@'))
        value = "@" + std::string(text);
    else
        value = text;

    static constexpr char Hex[] = "0123456789abcdef";
    const auto appendHexEscape = [](std::string &to, unsigned char c) {
        to += "\\x";
        if (c >= 16)
            to += Hex[c / 16];
        to += Hex[c % 16];
    };
    std::string escaped;
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        // After "\x1" or "\0", a digit would read as part of the escape.
        if (escapeNextIfDigit && isHexDigit(ch)) {
            // The flag stays set, since a digit after this escape would run on just the same: byte
            // 1 followed by "15" is written "\x1\x31\x35".
            appendHexEscape(escaped, c);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case '\0':
            escaped += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            escaped += "\\a";
            break;
        case '\b':
            escaped += "\\b";
            break;
        case '\f':
            escaped += "\\f";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\v':
            escaped += "\\v";
            break;
        case '"':
        case '\\':
            escaped += '\\';
            escaped += ch;
            break;
        default:
            // Bytes from 0x80 up are written as they are. An escape is read as a UTF-16 code unit,
            // so "\xc3" would come back as two bytes of UTF-8 instead of one.
            if (c <= 0x1F) {
                appendHexEscape(escaped, c);
                escapeNextIfDigit = true;
            } else {
                escaped += ch;
            }
        }
    }
    // Reading skips unquoted spaces at the start and chops them at the end, so such a text needs
    // quotes. Tabs need none, being written as "\t" by now.
    if (needsQuotes || (!escaped.empty() && (escaped.front() == ' ' || escaped.back() == ' ')))
        escaped = '"' + escaped + '"';
    return escaped;
}

} // namespace IniEscaping
