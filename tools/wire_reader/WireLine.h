#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace WireReader {

// The line the tool writes to the wire, e.g. "10 B C8 \r\n": the node address, the command
// code and the value, each followed by one space, then CR LF. Both numbers are unsigned
// 32-bit, upper-case hexadecimal without leading zeros.

// The most a line may hold, its LF included. The longest line the tool writes is
// "FFFFFFFF X FFFFFFFF \r\n", 22 bytes; the room above that lets a somewhat longer line be
// named for what is wrong with it instead of only being cut.
inline constexpr std::size_t MaxLineLength = 64;

enum class LineFault {
    None,
    TooLong,        // more than MaxLineLength bytes
    EmptyNumber,    // no digits where the address or the value goes
    BadDigit,       // a byte that is no hexadecimal digit
    LowerCaseDigit, // a to f: hexadecimal, but the tool writes upper case only
    LeadingZero,    // the tool writes none, so a line with one came from elsewhere
    NumberTooLarge, // more than eight digits, beyond 32 bits
    MissingCode,
    UnknownCode,    // also a known code in lower case: the tool writes upper case only
    MissingSpace,
    ExtraBytes,     // anything between the space after the value and CR LF
    MissingLineEnd, // the line does not end in CR LF
};

struct NodeCommand {
    uint32_t address = 0;
    char code = 0;
    std::string_view name; // as the node calls it, e.g. "LED brightness"
    uint32_t value = 0;

    // The tool sends a signed value as its 32-bit pattern.
    int32_t signedValue() const { return static_cast<int32_t>(value); }
};

struct ParsedLine {
    LineFault fault = LineFault::None;
    std::size_t offset = 0; // of the byte where the fault is, counted from 0
    NodeCommand command;    // only when ok()

    bool ok() const { return fault == LineFault::None; }
};

// Reads one received line, its LF included. Strict: a line is accepted only when the tool
// could have written it byte for byte; otherwise the first fault found is reported.
ParsedLine Parse(std::string_view line);

// A few words for the fault, such as "unknown command code".
std::string_view FaultText(LineFault fault);

} // namespace WireReader
