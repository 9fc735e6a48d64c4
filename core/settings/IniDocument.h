#pragma once

#include "IniEscaping.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The settings file's groups, read the way every earlier version read and wrote it (as
// QSettings' INI format does): groups in [brackets], "name=value" lines, ';' comments, a
// line end inside quotes or after a '\' no line end; names and values spelled as
// IniEscaping says.
// Group and value names are told apart by letter case, as they always were; the settings
// record finds its own in any case.
//
// The document keeps the bytes it was made from. Editing one group gives new bytes in which
// every other line, group and comment is as it was, byte for byte.
class IniDocument
{
public:
    explicit IniDocument(std::string bytes);

    using Value = IniEscaping::Value;

    // Every group header is closed: no line starts with "[" without its "]".
    bool HeadersClosed() const;
    // Every line of the groups spelled exactly so is a value or a comment.
    bool GroupIntact(std::string_view spelling) const;
    // Headers closed and every line of the file a value, a comment or a header.
    bool Intact() const;

    // The spelling under which a group is read: its own when the file has it, else the
    // first (in byte order) of its spellings in other letter cases; nothing when absent.
    std::optional<std::string> SpellingOf(std::string_view group) const;

    // Every value the file holds, as (group spelling, name): the lines before the first
    // header are the group "", and names holding '/' are left out (values of a group within).
    std::vector<std::pair<std::string, std::string>> Names() const;

    // The value of name in the group spelled exactly so, the name found the same way as a
    // group; of several lines of one name the last holds.
    Value ValueIn(std::string_view spelling, std::string_view name) const;

    struct Entry {
        std::string name;  // a plain ASCII word
        std::string value; // as the file holds it (IniEscaping::EscapedText)
    };

    // The bytes with one group, spelled as given (a plain ASCII word), holding the entries
    // first, then the other lines of every group of that name in any letter case, in file
    // order, less the lines of the replaced names in any letter case. It stands where the
    // first of those groups stood, or is added at the end. Everything else is as it was.
    // Only for a document whose headers are closed: a damaged file is replaced whole.
    std::string WithGroup(std::string_view group, const std::vector<Entry> &entries,
                          const std::vector<std::string> &replacedNames) const;

private:
    struct Line {
        std::size_t start = 0;  // first byte, white space before it skipped
        std::size_t length = 0;
        std::size_t equals = std::string::npos; // of the first '=' outside quotes
        std::size_t from = 0;   // where its first physical line starts
        std::size_t to = 0;     // past the end of its last physical line, line end included
    };
    struct Group {
        std::string name; // unescaped; empty for the lines before the first header
        bool isGeneral = false;
        bool closed = true;
        std::optional<Line> header;
        std::size_t bodyFrom = 0;
        std::size_t bodyTo = 0;
        std::vector<Line> lines; // values, and lines that are no value
    };

    void parse();
    std::vector<const Group *> groupsSpelled(std::string_view spelling) const;
    std::string keyOf(const Line &line) const;
    std::string bodyWithout(const Group &group, const std::vector<std::string> &names) const;

    std::string m_bytes;
    std::vector<Group> m_groups;
};
