#pragma once

#include "EOrvane.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A command given as words (on the command line or a line of a script) and the line it
// sends: the same rules as the window's address field, command list and value box.
namespace Send {

// Words that make no command: an address, command or value the window would not take.
class EBadCommand : public EOrvane
{
public:
    using EOrvane::EOrvane;
};

// The node address as the address field takes it: hexadecimal digits in either case,
// leading zeros allowed, at most 32 bits. Empty when the text is not one.
std::optional<uint32_t> NodeAddressFromText(const std::string &text);

// The code letter for a code (either case) or a command's caption (without regard to case
// or to the number of spaces between its words); 0 when it names no command.
char CommandCodeFor(const std::string &text);

// ADDR, the command (one or more words), VALUE: the line the window sends for them.
// Throws EBadCommand, or EConvertError for the value, with the message the user sees.
std::string CommandLineFromWords(const std::vector<std::string> &words);

// The words of one script line, or nothing for a blank line or a comment; a word that
// begins with # starts a comment that runs to the end of the line.
std::optional<std::vector<std::string>> ScriptLineWords(const std::string &line);

// The bytes as text: printable ASCII as it is, a backslash doubled, CR, LF and tab as \r,
// \n and \t, any other byte as \xHH.
std::string EscapedBytes(std::string_view bytes);

} // namespace Send
