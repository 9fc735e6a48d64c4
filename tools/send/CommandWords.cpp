#include "CommandWords.h"

#include "AsciiText.h"
#include "CommandLine.h"
#include "CommandTable.h"
#include "HexText.h"
#include "ValueConversion.h"
#include "Words.h"

namespace Send {

std::optional<uint32_t> NodeAddressFromText(const std::string &text)
{
    // The address field's own rules: hexadecimal digits in either case, at most 32 bits.
    // The field reads an empty text as 0; on a command line it is a missing word.
    const std::string digits = HexText::UpperCased(text);
    if (digits.empty() || !HexText::IsValidText(digits, HexText::Rules{}))
        return std::nullopt;
    return HexText::TextToValue(digits, 16);
}

char CommandCodeFor(const std::string &text)
{
    const std::string wanted = Simplified(text);
    for (std::size_t row = 0; row < Commands::CommandNames.size(); ++row) {
        const char code = Commands::CommandCodes[row];
        if (AsciiText::EqualsIgnoringCase(wanted, std::string_view(&code, 1))
            || AsciiText::EqualsIgnoringCase(wanted, Commands::CommandNames[row]))
            return code;
    }
    return 0;
}

namespace {

std::string joined(const std::vector<std::string> &words, std::size_t from, std::size_t count)
{
    const auto begin = words.begin() + static_cast<std::ptrdiff_t>(std::min(from, words.size()));
    const auto end = words.begin() + static_cast<std::ptrdiff_t>(std::min(from + count, words.size()));
    return AsciiText::Joined(std::vector<std::string>(begin, end), " ");
}

// When the words start with a command and a value and go on after them, what is wrong is
// the words after the value, not the command they would make with it ("10 B 200 extra").
std::optional<std::string> tooManyWords(const std::vector<std::string> &words)
{
    for (std::size_t value = 2; value + 1 < words.size(); ++value) {
        if (CommandCodeFor(joined(words, 1, value - 1)) == 0)
            continue;
        const std::size_t extra = words.size() - value - 1;
        const std::string what = extra == 1 ? "is one word too many" : "are " + std::to_string(extra) + " words too many";
        return "'" + joined(words, value + 1, extra) + "' " + what + ": a command is ADDR CMD VALUE";
    }
    return std::nullopt;
}

} // namespace

std::string CommandLineFromWords(const std::vector<std::string> &words)
{
    if (words.size() < 3)
        throw EBadCommand("'" + AsciiText::Joined(words, " ") + "' is not a command: it takes ADDR CMD VALUE");
    const std::optional<uint32_t> address = NodeAddressFromText(words.front());
    if (!address)
        throw EBadCommand("'" + words.front() + "' is not a valid node address");
    const std::string command = joined(words, 1, words.size() - 2);
    const char code = CommandCodeFor(command);
    if (code == 0)
        throw EBadCommand(tooManyWords(words).value_or("'" + command + "' is not a command"));
    const int32_t value = Commands::StrToInt(words.back());
    return Commands::FormatCommandLine(*address, code, value);
}

std::optional<std::vector<std::string>> ScriptLineWords(const std::string &line)
{
    std::vector<std::string> words = SplitWords(line);
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i].starts_with('#')) {
            words.resize(i);
            break;
        }
    if (words.empty())
        return std::nullopt;
    return words;
}

std::string EscapedBytes(std::string_view bytes)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string text;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\\')
            text += "\\\\";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\t')
            text += "\\t";
        else if (c >= 0x20 && c < 0x7F)
            text += byte;
        else
            text += std::string("\\x") + Hex[c / 16] + Hex[c % 16];
    }
    return text;
}

} // namespace Send
