/*
 * Turns the argument list into SimOptions and holds the texts and output functions the simulator
 * speaks with. ParseArguments() walks the arguments once from left to right and returns at the
 * first thing wrong, with small helpers checking numbers, parity names and escapes. Rules that tie
 * two options together are applied after the walk, so the order of the arguments does not matter
 * to them.
 */
#include "SimOptions.h"

#include <charconv>
#include <cstdio>

namespace NodeSim {

namespace {

bool readInt(std::string_view text, int64_t low, int64_t high, int64_t &value)
{
    const char *end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "8x" stops at the x and is refused, as are an empty text
    // and one too big for 64 bits. `value` can be changed even when the answer is false, for
    // instance by a number out of range.
    return error == std::errc() && last == end && value >= low && value <= high;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Control bytes are hard to pass as an argument, hence \r, \n, \t, \\ and \xHH.
bool decodeEscapes(std::string_view text, std::string &bytes)
{
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        // Moves on to the character after the backslash. A backslash at the very end has none and
        // is refused.
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case 'r':
            bytes += '\r';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 't':
            bytes += '\t';
            break;
        case '\\':
            bytes += '\\';
            break;
        case 'x': {
            // `i` is at the x and two more characters must follow. In \x41 it is 1 and the size 4,
            // so 3 is still inside; \x4 has size 3 and fails.
            if (i + 2 >= text.size())
                return false;
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            // For \x41 this is 4 * 16 + 1 = 65, the letter A.
            bytes += static_cast<char>(high * 16 + low);
            // Leaves `i` on the second digit, and the loop's own step goes past it.
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

bool readParity(std::string_view text, Parity &parity)
{
    static constexpr struct {
        std::string_view name;
        Parity parity;
    } names[] = {{"none", Parity::None}, {"odd", Parity::Odd}, {"even", Parity::Even},
                 {"mark", Parity::Mark}, {"space", Parity::Space}};
    // One letter is enough because the five names start with different ones; a new name must keep
    // that so. Capitals do not match.
    for (const auto &n : names)
        if (text == n.name || (text.size() == 1 && text[0] == n.name[0])) {
            parity = n.parity;
            return true;
        }
    return false;
}

} // namespace

std::string ParseArguments(const std::vector<std::string_view> &args, SimOptions &o)
{
    // Back to the defaults, so nothing from earlier use of `o` is left. After an error it holds
    // what was read up to there.
    o = SimOptions();
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // A lone "-" counts as a device path, and after "--" so does anything that starts with a
        // dash.
        if (optionsEnded || !arg.starts_with('-') || arg == "-") {
            if (!o.device.empty())
                return "only one device, please: '" + o.device + "' and '" + std::string(arg) + "'";
            // Refused because an empty device stands for "make a pseudo-terminal", which would
            // quietly ignore the argument.
            if (arg.empty())
                return "the device path is empty";
            o.device = arg;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            o.help = true;
            continue;
        }
        if (arg == "--keep-open") {
            o.keepOpen = true;
            continue;
        }

        // The others take a value, as "--name value" or "--name=value".
        std::string_view name = arg;
        // No value and an empty value differ: "--link" alone takes the next argument, while
        // "--link=" has an empty value and is refused below.
        std::optional<std::string_view> value;
        // Split at the first equals sign, so "--reply=a=b" gives the value "a=b".
        if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        // An option that takes a value must be both in this list and in the chain below.
        // "--keep-open=1" also ends up here and is reported as unknown, since the flags above
        // match only as whole words.
        const bool takesValue = name == "--baud" || name == "--data-bits" || name == "--parity"
                                || name == "--stop-bits" || name == "--link" || name == "--reply";
        if (!takesValue)
            return "unknown option '" + std::string(arg) + "'";
        if (!value) {
            if (i + 1 == args.size())
                return std::string(name) + " needs a value";
            // The next argument is taken whatever it looks like: "--reply --help" makes "--help"
            // the reply.
            value = args[++i];
        }
        const std::string given = std::string(name) + " " + std::string(*value);

        int64_t number = 0;
        if (name == "--baud") {
            // The upper limit keeps the cast to 32 bits from changing the number.
            if (!readInt(*value, 1, INT32_MAX, number))
                return given + ": the rate is a number of bits per second";
            o.baud = static_cast<int32_t>(number);
        } else if (name == "--data-bits") {
            if (!readInt(*value, 5, 8, number))
                return given + ": 5, 6, 7 or 8";
            o.dataBits = static_cast<int>(number);
        } else if (name == "--stop-bits") {
            // Caught ahead of readInt(), which would refuse it too, to give the real reason.
            if (*value == "1.5")
                return given + ": Linux has no 1.5 stop bits";
            if (!readInt(*value, 1, 2, number))
                return given + ": 1 or 2";
            o.stopBits = static_cast<int>(number);
        } else if (name == "--parity") {
            if (!readParity(*value, o.parity))
                return given + ": none, odd, even, mark or space";
        } else if (name == "--link") {
            if (value->empty())
                return "--link needs a path";
            o.link = *value;
        } else if (name == "--reply") {
            std::string bytes;
            if (!decodeEscapes(*value, bytes))
                return given + ": a backslash starts \\r, \\n, \\t, \\\\ or \\x and two hexadecimal digits";
            if (bytes.empty())
                return "--reply needs some text";
            o.reply = bytes;
        }
    }
    if (!o.link.empty() && !o.device.empty())
        return "--link is for the pseudo-terminal; a device has its own path";
    // A linked node is one the tool is pointed at by name, to be opened again and again.
    if (!o.link.empty())
        o.keepOpen = true;
    return {};
}

std::string LineText(const SimOptions &o)
{
    // Indexed by the value of Parity, so the order must follow that enum. 1200 baud, 7 data bits,
    // even parity and 2 stop bits give "1200 7E2".
    static constexpr char parityLetters[] = {'N', 'O', 'E', 'M', 'S'};
    return std::to_string(o.baud) + ' ' + std::to_string(o.dataBits) + parityLetters[static_cast<int>(o.parity)]
           + std::to_string(o.stopBits);
}

std::string UsageText()
{
    // A raw string: the backslashes in the text of --reply are printed as they stand. The defaults
    // named here are written by hand and must follow those in SimOptions.
    return R"usage(Usage: orvane-node-sim [OPTION]... [DEVICE]
Plays a motor-controller node for the Orvane motor control software and prints each
command line it receives on a line of its own.

Without DEVICE it makes a pseudo-terminal and prints the path of its slave as the first
line of output: point the tool at that port. With DEVICE (a serial port wired to the
tool's port, say by a null-modem cable) it listens there instead.

  --baud N        line rate in bits per second (default 9600)
  --data-bits N   5, 6, 7 or 8 (default 8)
  --parity P      none, odd, even, mark or space (default none)
  --stop-bits N   1 or 2 (default 1)
  --link PATH     also make PATH a symbolic link to the slave, removed on exit, and go
                  on when the tool closes the port (as --keep-open)
  --reply TEXT    answer each good command with TEXT, where \r, \n, \t, \\ and \xHH
                  stand for their bytes
  --keep-open     go on when the tool closes the port, until stopped
  -h, --help      show this text and end

A pseudo-terminal carries 8-bit bytes without parity whatever is asked of it.

Each good command prints as "node 10: LED brightness (B) = 200 (0xC8)", anything else as
"rejected: <the bytes in hexadecimal> (<what is wrong>)".

It ends on Ctrl+C, SIGTERM or SIGHUP, and, without --link or --keep-open, when the tool
closes the pseudo-terminal after having sent to it. Exit status: 0 for such an end, 1 on failure, 2 for bad arguments.
)usage";
}

bool PrintLine(const std::string &line)
{
    // The flush is part of the test, since with a buffered stdout a closed pipe or a full disk may
    // show only when the bytes are pushed out.
    return std::fputs(line.c_str(), stdout) >= 0 && std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
}

void Tell(const std::string &text)
{
    std::fprintf(stderr, "orvane-node-sim: %s\n", text.c_str());
}

} // namespace NodeSim
