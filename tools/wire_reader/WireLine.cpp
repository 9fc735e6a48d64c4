#include "WireLine.h"

#include <algorithm>

namespace WireReader {

namespace {

// The six commands a node knows, listed here rather than taken from the tool's command
// table: this parser checks what the tool sends, so it does not take the tool's word for it.
struct KnownCommand {
    char code;
    std::string_view name;
};
constexpr KnownCommand KnownCommands[] = {
    {'P', "Parameter"},          {'I', "Initialize motor"}, {'M', "Position in microsteps"},
    {'A', "Acceleration ratio"}, {'B', "LED brightness"},   {'L', "Main LED On/Off"},
};

const KnownCommand *findCommand(char code)
{
    for (const KnownCommand &known : KnownCommands)
        if (known.code == code)
            return &known;
    return nullptr;
}

constexpr std::size_t MaxDigits = 8; // 32 bits

struct Fault {
    LineFault fault = LineFault::None;
    std::size_t offset = 0;
};

ParsedLine failed(Fault f)
{
    ParsedLine parsed;
    parsed.fault = f.fault;
    parsed.offset = f.offset;
    return parsed;
}

bool isUpperHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

uint32_t digitValue(char c)
{
    return c <= '9' ? static_cast<uint32_t>(c - '0') : static_cast<uint32_t>(c - 'A' + 10);
}

// A number runs from `at` to the next space or the end of the body; `at` is left on that
// space. Its digits are checked before its form, so "0x1" is named for its x rather than
// for its leading zero.
Fault readNumber(std::string_view body, std::size_t &at, uint32_t &value)
{
    const std::size_t start = at;
    const std::size_t end = std::min(body.find(' ', start), body.size());
    if (end == start)
        return {LineFault::EmptyNumber, start};
    for (std::size_t i = start; i < end; ++i) {
        // The tool writes upper case only: a lower-case digit means the line is not its own.
        if (body[i] >= 'a' && body[i] <= 'f')
            return {LineFault::LowerCaseDigit, i};
        if (!isUpperHexDigit(body[i]))
            return {LineFault::BadDigit, i};
    }
    if (body[start] == '0' && end - start > 1)
        return {LineFault::LeadingZero, start};
    if (end - start > MaxDigits)
        return {LineFault::NumberTooLarge, start + MaxDigits};
    value = 0;
    for (std::size_t i = start; i < end; ++i)
        value = value * 16 + digitValue(body[i]);
    at = end;
    return {};
}

// After a field comes exactly one space.
Fault skipSpace(std::string_view body, std::size_t &at)
{
    if (at == body.size() || body[at] != ' ')
        return {LineFault::MissingSpace, at};
    ++at;
    return {};
}

} // namespace

ParsedLine Parse(std::string_view line)
{
    if (line.size() > MaxLineLength)
        return failed({LineFault::TooLong, MaxLineLength});

    // The line end is checked last, so that a line which only lacks it is named for that and
    // a broken line for what broke first.
    const bool endsInCrLf = line.ends_with("\r\n");
    std::string_view body = line;
    if (body.ends_with('\n'))
        body.remove_suffix(1);
    if (body.ends_with('\r'))
        body.remove_suffix(1);

    NodeCommand command;
    std::size_t at = 0;
    if (const Fault f = readNumber(body, at, command.address); f.fault != LineFault::None)
        return failed(f);
    if (const Fault f = skipSpace(body, at); f.fault != LineFault::None)
        return failed(f);

    if (at == body.size() || body[at] == ' ')
        return failed({LineFault::MissingCode, at});
    const KnownCommand *known = findCommand(body[at]);
    if (!known)
        return failed({LineFault::UnknownCode, at});
    command.code = known->code;
    command.name = known->name;
    ++at;
    if (const Fault f = skipSpace(body, at); f.fault != LineFault::None)
        return failed(f);

    if (const Fault f = readNumber(body, at, command.value); f.fault != LineFault::None)
        return failed(f);
    if (const Fault f = skipSpace(body, at); f.fault != LineFault::None)
        return failed(f);

    if (at != body.size())
        return failed({LineFault::ExtraBytes, at});
    if (!endsInCrLf)
        return failed({LineFault::MissingLineEnd, at});

    ParsedLine parsed;
    parsed.command = command;
    return parsed;
}

std::string_view FaultText(LineFault fault)
{
    switch (fault) {
    case LineFault::None:
        return "no fault";
    case LineFault::TooLong:
        return "line too long";
    case LineFault::EmptyNumber:
        return "number missing";
    case LineFault::BadDigit:
        return "not a hexadecimal digit";
    case LineFault::LowerCaseDigit:
        return "lower-case digit";
    case LineFault::LeadingZero:
        return "leading zero";
    case LineFault::NumberTooLarge:
        return "number longer than 8 digits";
    case LineFault::MissingCode:
        return "command code missing";
    case LineFault::UnknownCode:
        return "unknown command code";
    case LineFault::MissingSpace:
        return "space missing";
    case LineFault::ExtraBytes:
        return "extra bytes before CR LF";
    case LineFault::MissingLineEnd:
        return "CR LF missing";
    }
    return "unknown fault";
}

} // namespace WireReader
