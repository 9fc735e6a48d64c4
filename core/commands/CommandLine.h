#pragma once

#include <cstdint>
#include <string>

namespace Commands {

// One command for the node: address and value as unsigned 32-bit upper-case hexadecimal
// without leading zeros, the code letter between, each followed by a space, then CR LF.
// Address 16, code B, value 200 gives "10 B C8 \r\n".
std::string FormatCommandLine(uint32_t address, char code, int32_t value);

} // namespace Commands
