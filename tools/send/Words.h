#pragma once

#include <string>
#include <string_view>
#include <vector>

// Words of a command as a user types them: separated by any white space (tabs, and the
// spaces of other scripts such as U+00A0 NO-BREAK SPACE), in UTF-8.
namespace Send {

std::vector<std::string> SplitWords(std::string_view text);

// The words joined by single spaces: white space runs and ends do not count.
std::string Simplified(std::string_view text);

// The text with every control character (C0, DEL, C1) and every byte that is no UTF-8 shown
// as \xHH, so a line echoed from a script cannot move the cursor or change the terminal.
std::string Printable(std::string_view text);

} // namespace Send
