/*
 * Parses the bytes of an INI file into groups of line positions, answers questions about names and
 * values from them, and builds new bytes with one group rewritten. The constructor scans the text
 * once: readLine yields logical lines, and parse puts each under the latest header. Value lookups
 * find their groups through groupsSpelled and read names through keyOf, going back to the text at
 * the stored positions, so m_bytes must stay as it was parsed. WithGroup leaves the document as it
 * is and returns a new text, copied from the old around what it replaces.
 */
#include "IniDocument.h"

#include "AsciiText.h"
#include "IniEscaping.h"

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
            // The first '=' outside quotes parts name from value: in a=b=c equals is 1, and the
            // value is b=c.
            if (!inQuotes && equals == None)
                equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                ++lineStart; // the end of a comment skipped just before
            } else if (!inQuotes) {
                // Steps back onto the line end, so the length leaves it out; the next call skips
                // it as leading white space.
                --i;
                goto lineEnded;
            }
        } else if (ch == '\\') {
            // The byte after a '\' is passed over unjudged, so an escaped quote does not toggle
            // inQuotes and an escaped ';' starts no comment. A two-byte line end, CR LF or LF CR,
            // counts as one here, or its second byte would end the line.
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
                // The line starts anew after the comment, so a run of comment lines is skipped
                // within one call.
                lineStart = i;
            } else if (!inQuotes) {
                // Steps back onto the ';', so the next call starts there and skips the comment. In
                // "a=1 ;x" the line starts at 0 with length 4, the space before the ';' included.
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
    // CR, LF and the pair CR LF each count as one line end.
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
    // Takes the lines that stand before the first header, so back() is valid from the first line
    // on.
    m_groups.push_back(Group{});
    m_groups.back().isGeneral = true;
    m_groups.back().bodyFrom = pos;

    std::size_t start = 0;
    std::size_t length = 0;
    std::size_t equals = None;
    while (readLine(data, pos, start, length, equals)) {
        // The last two positions widen the line to whole physical lines. The end lies past a
        // comment that follows the value, so dropping the line drops that comment too, and a value
        // continued over several lines is covered to its last.
        Line line{start, length, equals, physicalLineStart(data, start), physicalLineEnd(data, start + length)};
        if (data[start] != '[') {
            m_groups.back().lines.push_back(line);
            continue;
        }
        m_groups.back().bodyTo = line.from;
        Group group;
        const std::size_t close = data.find(']', start);
        // The ']' must stand within the logical line. In [a;b] the ';' ends the line at length 2,
        // so the group is not closed and its name is "a".
        group.closed = close != None && close < start + length;
        const std::string_view name = AsciiText::Trimmed(
            data.substr(start + 1, (group.closed ? close : start + length) - start - 1));
        if (AsciiText::EqualsIgnoringCase(name, "general")) {
            group.isGeneral = true;
        } else if (AsciiText::EqualsIgnoringCase(name, "%general")) {
            // The '%' tells an ordinary group of this name from the general one: [%General] gets
            // the name "General", its letter case kept.
            group.name = name.substr(1);
        } else {
            group.name = IniEscaping::UnescapedName(name);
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
    // A line with neither '=' nor a comment makes the group not intact; a spelling no group has
    // counts as intact.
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
    // An empty spelling asks for the general group. Several headers may share a name; their groups
    // come in file order, on which ValueIn's choice of the last value rests.
    std::vector<const Group *> groups;
    for (const Group &group : m_groups)
        if (group.isGeneral ? spelling.empty() : group.name == spelling)
            groups.push_back(&group);
    return groups;
}

std::vector<std::pair<std::string, std::string>> IniDocument::Names() const
{
    // Names come in file order, repeats included, those of the general group with an empty group
    // name.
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
        // Asked for "port" among "Port" and "PORT", this picks "PORT", as 'O' comes before 'o' in
        // byte order; the order in the file plays no part.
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
    // Needs a line with an '=': the length is counted from it, so callers test equals against None
    // first.
    return IniEscaping::UnescapedName(AsciiText::Trimmed(std::string_view(m_bytes).substr(line.start, line.equals - line.start)));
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
    // Of lines with the same key the last in the file wins, also across groups that share the
    // spelling.
    const Line *last = nullptr;
    for (const auto &value : values)
        if (value.first == *key)
            last = value.second;

    // For a=12 at position 0, equals is 1 and length 4, so the value is the 0 + 4 - 1 - 1 = 2
    // bytes from position 2.
    return IniEscaping::ValueOf(
        std::string_view(m_bytes).substr(last->equals + 1, last->start + last->length - last->equals - 1));
}

std::string IniDocument::bodyWithout(const Group &group, const std::vector<std::string> &names) const
{
    std::string body;
    // Marks how far the old text is dealt with. Each replaced line ends one stretch to copy and
    // starts the next past its end, so comment lines and unreplaced values between them are kept
    // as written.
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
    // The first LF decides for the whole file: CR LF if a CR stands before it, else LF, also for a
    // text without line ends.
    const std::string eol = firstLineEnd != None && firstLineEnd > 0 && m_bytes[firstLineEnd - 1] == '\r' ? "\r\n" : "\n";
    const std::string header = "[" + std::string(group) + "]";
    std::string entryLines;
    // Names and values go in as given, so any escaping must be done by the caller.
    for (const Entry &entry : entries)
        entryLines += entry.name + "=" + entry.value + eol;

    std::vector<const Group *> spellings;
    for (const Group &g : m_groups)
        if (!g.isGeneral && AsciiText::EqualsIgnoringCase(g.name, group))
            spellings.push_back(&g);

    if (spellings.empty()) {
        std::string bytes = m_bytes;
        // Ends an unfinished last line, then sets the new group off by an empty line unless the
        // text is blank or already ends in one: "a=1" becomes "a=1", an empty line, then the
        // header.
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
            bytes += eol;
        if (!AsciiText::Trimmed(bytes).empty() && !bytes.ends_with(eol + eol))
            bytes += eol;
        return bytes + header + eol + entryLines;
    }

    // All spellings of the group merge into the first one's place: with [A], [B], [a] in the file,
    // the bodies of [A] and [a] go under one header, and [B] follows.
    const Group &first = *spellings.front();
    const Line &firstHeader = *first.header;
    // The brackets and the name between them; a comment after them stays.
    const std::size_t afterHeader = m_bytes.find(']', firstHeader.start) + 1;
    std::string bytes = m_bytes.substr(0, firstHeader.start) + header;
    bytes.append(m_bytes, afterHeader, firstHeader.to - afterHeader);
    if (!bytes.ends_with('\n') && !bytes.ends_with('\r'))
        bytes += eol;
    // The new entries stand before the old bodies, and ValueIn takes the last of equal names. So
    // replacedNames must hold the entries' names too, or an old line kept below would win over the
    // new one.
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
        // Nothing is copied here when two spellings stand side by side, as one body ends where the
        // next header's line begins.
        bytes.append(m_bytes, copied, spellings[i]->header->from - copied);
        copied = spellings[i]->bodyTo;
    }
    bytes.append(m_bytes, copied, std::string::npos);
    return bytes;
}
