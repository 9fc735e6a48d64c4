#include "IniDocument.h"

#include "AsciiText.h"

#include <algorithm>

namespace {

constexpr std::size_t None = std::string::npos;

// White space skipped before a line; and the bytes that end or shape one.
bool isLeadingSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool isSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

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

// One line from pos on: white space before it skipped, ended by a line end or by a ';'
// outside quotes (a comment); a line end inside quotes, or after a '\', does not end it.
// A line that starts with ';' is a comment and is skipped whole. False at the end.
bool readLine(std::string_view data, std::size_t &pos, std::size_t &lineStart, std::size_t &lineLength,
              std::size_t &equals)
{
    const std::size_t size = data.size();
    bool inQuotes = false;
    equals = None;
    lineStart = pos;
    while (lineStart < size && isLeadingSpace(data[lineStart]))
        ++lineStart;

    std::size_t i = lineStart;
    while (i < size) {
        while (!isSpecial(data[i]))
            if (++i == size)
                goto lineEnded;
        const char ch = data[i++];
        if (ch == '=') {
            if (!inQuotes && equals == None)
                equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                ++lineStart; // the end of a comment skipped just before
            } else if (!inQuotes) {
                --i;
                goto lineEnded;
            }
        } else if (ch == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                if (i < size) {
                    const char next = data[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            if (i == lineStart + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && isLeadingSpace(data[i]))
                    ++i;
                lineStart = i;
            } else if (!inQuotes) {
                --i;
                goto lineEnded;
            }
        }
    }
lineEnded:
    pos = i;
    lineLength = i - lineStart;
    return lineLength > 0;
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
        bool ok = first + digits <= key.size();
        for (std::size_t d = 0; ok && d < digits; ++d) {
            ok = isHexDigit(key[first + d]);
            if (ok)
                code = code * 16 + static_cast<unsigned>(hexValue(key[first + d]));
        }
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
    bool quoted = false;
    unsigned escape = 0;
    std::size_t i = 0;
    std::size_t chopLimit = 0;
    const std::size_t size = raw.size();

skipSpaces:
    while (i < size && (raw[i] == ' ' || raw[i] == '\t'))
        ++i;
normal:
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
                if (i < size && (raw[i] == '\n' || raw[i] == '\r') && raw[i] != ch)
                    ++i;
            }
            chopLimit = text.size();
            break;
        }
        case '"':
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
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
    if (isList)
        items.push_back(text);
    return isList;
}

// How many arguments "@Size(1 2)" and its kind give, as they were always counted.
std::size_t argumentCount(std::string_view text, std::size_t open)
{
    std::size_t count = 0;
    for (std::size_t i = open + 1; i < text.size(); ++i)
        if (text[i] == ')' || text[i] == ' ')
            ++count;
    return count;
}

// What a value that is no list stands for: "@@" begins a text that begins with "@";
// "@String(...)" is a text; other "@Kind(...)" forms are values of other kinds.
IniDocument::Value valueOfText(std::string_view text)
{
    using Kind = IniDocument::Value::Kind;
    if (text.starts_with('@')) {
        if (text.ends_with(')')) {
            if (text.starts_with("@ByteArray(") || text.starts_with("@Variant(") || text.starts_with("@DateTime(")
                || text == "@Invalid()")
                return {Kind::Other, {}};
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

// The physical line around a position: where it starts, and past its line end.
std::size_t physicalLineStart(std::string_view data, std::size_t pos)
{
    while (pos > 0 && data[pos - 1] != '\n' && data[pos - 1] != '\r')
        --pos;
    return pos;
}

std::size_t physicalLineEnd(std::string_view data, std::size_t pos)
{
    while (pos < data.size() && data[pos] != '\n' && data[pos] != '\r')
        ++pos;
    if (pos < data.size() && data[pos] == '\r')
        ++pos;
    if (pos < data.size() && data[pos] == '\n')
        ++pos;
    return pos;
}

} // namespace

IniDocument::IniDocument(std::string bytes) : m_bytes(std::move(bytes))
{
    parse();
}

void IniDocument::parse()
{
    const std::string_view data(m_bytes);
    std::size_t pos = data.starts_with("\xEF\xBB\xBF") ? 3 : 0; // a UTF-8 byte order mark
    m_groups.push_back(Group{});
    m_groups.back().isGeneral = true;
    m_groups.back().bodyFrom = pos;

    std::size_t start = 0;
    std::size_t length = 0;
    std::size_t equals = None;
    while (readLine(data, pos, start, length, equals)) {
        Line line{start, length, equals, physicalLineStart(data, start), physicalLineEnd(data, start + length)};
        if (data[start] != '[') {
            m_groups.back().lines.push_back(line);
            continue;
        }
        m_groups.back().bodyTo = line.from;
        Group group;
        const std::size_t close = data.find(']', start);
        group.closed = close != None && close < start + length;
        const std::string_view name = AsciiText::Trimmed(
            data.substr(start + 1, (group.closed ? close : start + length) - start - 1));
        if (AsciiText::EqualsIgnoringCase(name, "general")) {
            group.isGeneral = true;
        } else if (AsciiText::EqualsIgnoringCase(name, "%general")) {
            group.name = name.substr(1);
        } else {
            group.name = unescapedName(name);
        }
        group.header = line;
        group.bodyFrom = line.to;
        m_groups.push_back(std::move(group));
    }
    m_groups.back().bodyTo = data.size();
}

bool IniDocument::HeadersClosed() const
{
    return std::all_of(m_groups.begin(), m_groups.end(), [](const Group &g) { return g.closed; });
}

namespace {

template <typename Lines>
bool allValuesOrComments(std::string_view data, const Lines &lines)
{
    return std::all_of(lines.begin(), lines.end(),
                       [data](const auto &line) { return line.equals != None || data[line.start] == ';'; });
}

} // namespace

bool IniDocument::GroupIntact(std::string_view spelling) const
{
    for (const Group *group : groupsSpelled(spelling))
        if (!allValuesOrComments(m_bytes, group->lines))
            return false;
    return true;
}

bool IniDocument::Intact() const
{
    return HeadersClosed() && std::all_of(m_groups.begin(), m_groups.end(), [this](const Group &g) {
               return allValuesOrComments(m_bytes, g.lines);
           });
}

std::vector<const IniDocument::Group *> IniDocument::groupsSpelled(std::string_view spelling) const
{
    std::vector<const Group *> groups;
    for (const Group &group : m_groups)
        if (group.isGeneral ? spelling.empty() : group.name == spelling)
            groups.push_back(&group);
    return groups;
}

std::vector<std::pair<std::string, std::string>> IniDocument::Names() const
{
    std::vector<std::pair<std::string, std::string>> names;
    for (const Group &group : m_groups)
        for (const Line &line : group.lines)
            if (line.equals != None)
                if (std::string key = keyOf(line); key.find('/') == std::string::npos)
                    names.emplace_back(group.isGeneral ? std::string() : group.name, std::move(key));
    return names;
}

namespace {

// Of the spellings found, the one asked for, else the first in byte order of those that
// differ from it only in letter case.
std::optional<std::string> chooseSpelling(const std::vector<std::string> &found, std::string_view wanted)
{
    std::optional<std::string> chosen;
    for (const std::string &spelling : found) {
        if (spelling == wanted)
            return spelling;
        if (AsciiText::EqualsIgnoringCase(spelling, wanted) && (!chosen || spelling < *chosen))
            chosen = spelling;
    }
    return chosen;
}

} // namespace

std::optional<std::string> IniDocument::SpellingOf(std::string_view group) const
{
    std::vector<std::string> names;
    for (const Group &g : m_groups)
        if (!g.isGeneral)
            names.push_back(g.name);
    return chooseSpelling(names, group);
}

std::string IniDocument::keyOf(const Line &line) const
{
    return unescapedName(AsciiText::Trimmed(std::string_view(m_bytes).substr(line.start, line.equals - line.start)));
}

IniDocument::Value IniDocument::ValueIn(std::string_view spelling, std::string_view name) const
{
    // The group's own values: a name holding '/' is a value of a group within it.
    std::vector<std::pair<std::string, const Line *>> values;
    for (const Group *group : groupsSpelled(spelling))
        for (const Line &line : group->lines)
            if (line.equals != None)
                if (std::string key = keyOf(line); key.find('/') == std::string::npos)
                    values.emplace_back(std::move(key), &line);

    std::vector<std::string> names;
    for (const auto &value : values)
        names.push_back(value.first);
    const std::optional<std::string> key = chooseSpelling(names, name);
    if (!key)
        return {};
    const Line *last = nullptr;
    for (const auto &value : values)
        if (value.first == *key)
            last = value.second;

    const std::string_view raw = std::string_view(m_bytes).substr(last->equals + 1, last->start + last->length - last->equals - 1);
    std::string text;
    std::vector<std::string> items;
    if (!unescapedValue(raw, text, items))
        return valueOfText(text);
    // A list whose items hold values of other kinds is no list of texts.
    for (const std::string &item : items)
        if (item.starts_with('@') && !item.starts_with("@@"))
            return {Value::Kind::Other, {}};
    return {Value::Kind::List, std::string(AsciiText::Trimmed(raw))};
}

std::string IniDocument::EscapedText(std::string_view text)
{
    // A NUL byte would end the text for many readers; a leading "@" would make it a kind.
    std::string value;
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
            if (c <= 0x1F) {
                appendHexEscape(escaped, c);
                escapeNextIfDigit = true;
            } else {
                escaped += ch;
            }
        }
    }
    if (needsQuotes || (!escaped.empty() && (escaped.front() == ' ' || escaped.back() == ' ')))
        escaped = '"' + escaped + '"';
    return escaped;
}

std::string IniDocument::bodyWithout(const Group &group, const std::vector<std::string> &names) const
{
    std::string body;
    std::size_t copied = group.bodyFrom;
    for (const Line &line : group.lines) {
        if (line.equals == None)
            continue;
        const std::string key = keyOf(line);
        const bool replaced = std::any_of(names.begin(), names.end(),
                                          [&key](const std::string &name) { return AsciiText::EqualsIgnoringCase(key, name); });
        if (!replaced)
            continue;
        body.append(m_bytes, copied, line.from - copied);
        copied = std::max(copied, line.to);
    }
    if (copied < group.bodyTo)
        body.append(m_bytes, copied, group.bodyTo - copied);
    return body;
}

std::string IniDocument::WithGroup(std::string_view group, const std::vector<Entry> &entries,
                                   const std::vector<std::string> &replacedNames) const
{
    // Lines are ended as the file ends them.
    const std::size_t firstLineEnd = m_bytes.find('\n');
    const std::string eol = firstLineEnd != None && firstLineEnd > 0 && m_bytes[firstLineEnd - 1] == '\r' ? "\r\n" : "\n";
    const std::string header = "[" + std::string(group) + "]";
    std::string entryLines;
    for (const Entry &entry : entries)
        entryLines += entry.name + "=" + entry.value + eol;

    std::vector<const Group *> spellings;
    for (const Group &g : m_groups)
        if (!g.isGeneral && AsciiText::EqualsIgnoringCase(g.name, group))
            spellings.push_back(&g);

    if (spellings.empty()) {
        std::string bytes = m_bytes;
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
            bytes += eol;
        if (!AsciiText::Trimmed(bytes).empty() && !bytes.ends_with(eol + eol))
            bytes += eol;
        return bytes + header + eol + entryLines;
    }

    const Group &first = *spellings.front();
    const Line &firstHeader = *first.header;
    // The brackets and the name between them; a comment after them stays.
    const std::size_t afterHeader = m_bytes.find(']', firstHeader.start) + 1;
    std::string bytes = m_bytes.substr(0, firstHeader.start) + header;
    bytes.append(m_bytes, afterHeader, firstHeader.to - afterHeader);
    if (!bytes.ends_with('\n') && !bytes.ends_with('\r'))
        bytes += eol;
    bytes += entryLines;
    for (const Group *g : spellings) {
        std::string body = bodyWithout(*g, replacedNames);
        if (!body.empty() && !body.ends_with('\n') && !body.ends_with('\r') && g != spellings.back())
            body += eol;
        bytes += body;
    }
    // What follows the first group, less the other spellings, which now stand in it.
    std::size_t copied = first.bodyTo;
    for (std::size_t i = 1; i < spellings.size(); ++i) {
        bytes.append(m_bytes, copied, spellings[i]->header->from - copied);
        copied = spellings[i]->bodyTo;
    }
    bytes.append(m_bytes, copied, std::string::npos);
    return bytes;
}
