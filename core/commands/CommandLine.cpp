/*
 * Formats one node command as a text line, with both numbers in hexadecimal.
 */
#include "CommandLine.h"

namespace Commands {

namespace {

void appendHex(std::string &line, uint32_t n)
{
    char digits[8];
    int count = 0;
    // Runs at least once, so 0 gives "0"; digits come out lowest first and are read back in
    // reverse.
    do {
        digits[count++] = "0123456789ABCDEF"[n % 16];
        n /= 16;
    } while (n != 0);
    while (count > 0)
        line += digits[--count];
}

} // namespace

std::string FormatCommandLine(uint32_t address, char code, int32_t value)
{
    std::string line;
    line.reserve(24);
    appendHex(line, address);
    line += ' ';
    line += code;
    line += ' ';
    appendHex(line, static_cast<uint32_t>(value));
    line += " \r\n";
    return line;
}

} // namespace Commands
