#include "SendOptions.h"

#include "AsciiText.h"
#include "SettingsRecord.h"

namespace Send {

namespace {

constexpr int MaxDelayMs = 3600 * 1000;
constexpr int MaxWaitSeconds = 24 * 3600;

// A choice named as the settings file names it, without regard to letter case.
std::string checkChoice(Settings::Choice choice, const std::string &text)
{
    const Settings::ChoiceKey &key = Settings::KeyOf(choice);
    if (Settings::IndexOfText(key.texts, text) >= 0)
        return {};
    return text + " (one of " + AsciiText::Joined(key.texts, ", ") + ")";
}

std::string checkBaudRate(const std::string &text)
{
    int32_t rate = 0;
    if (AsciiText::ParseInt32(text, rate) && rate > 0)
        return {};
    return text + " (a rate in bits per second, such as 9600)";
}

struct ValueOption {
    const char *name;
    std::optional<std::string> LineOverrides::*field;
    std::string (*check)(const std::string &text); // what is wrong with the text, or ""
};

const ValueOption LineOptions[] = {
    {"--port", &LineOverrides::port,
     [](const std::string &text) { return text.empty() ? std::string("'' (a device name or path)") : std::string(); }},
    {"--baud", &LineOverrides::baudRate, checkBaudRate},
    {"--data-bits", &LineOverrides::dataBits, [](const std::string &t) { return checkChoice(Settings::Choice::DataBits, t); }},
    {"--stop-bits", &LineOverrides::stopBits, [](const std::string &t) { return checkChoice(Settings::Choice::StopBits, t); }},
    {"--parity", &LineOverrides::parity, [](const std::string &t) { return checkChoice(Settings::Choice::Parity, t); }},
    {"--flow-control", &LineOverrides::flowControl,
     [](const std::string &t) { return checkChoice(Settings::Choice::FlowControl, t); }},
};

} // namespace

std::string ParseArguments(const std::vector<std::string> &args, SendOptions &o)
{
    o = SendOptions();
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (optionsEnded || !(arg.starts_with("--") || arg == "-h" || arg == "-V")) {
            o.command.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            o.help = true;
        } else if (arg == "-V" || arg == "--version") {
            o.version = true;
        } else if (arg == "--dry-run") {
            o.dryRun = true;
        } else if (arg == "--keep-going") {
            o.keepGoing = true;
        } else if (arg == "--log") {
            o.log = true;
        } else {
            // The others take a value, as "--name value" or "--name=value".
            std::string name = arg;
            std::optional<std::string> value;
            if (const std::size_t equals = arg.find('='); equals != std::string::npos) {
                name = arg.substr(0, equals);
                value = arg.substr(equals + 1);
            }
            const ValueOption *line = nullptr;
            for (const ValueOption &option : LineOptions)
                if (name == option.name)
                    line = &option;
            if (!line && name != "--delay" && name != "--wait")
                return "unknown option '" + arg + "'";
            if (!value) {
                if (i + 1 == args.size())
                    return name + " needs a value";
                value = args[++i];
            }
            if (line) {
                if (const std::string wrong = line->check(*value); !wrong.empty())
                    return name + " " + wrong;
                o.line.*(line->field) = *value;
                continue;
            }
            if (name == "--wait") {
                int32_t seconds = 0;
                if (!AsciiText::ParseInt32(*value, seconds) || seconds < 0 || seconds > MaxWaitSeconds)
                    return "--wait " + *value + " (seconds, 0 to " + std::to_string(MaxWaitSeconds) + ")";
                o.waitSeconds = seconds;
                continue;
            }
            int32_t delay = 0;
            if (!AsciiText::ParseInt32(*value, delay) || delay < 0 || delay > MaxDelayMs)
                return "--delay " + *value + " (milliseconds, 0 to " + std::to_string(MaxDelayMs) + ")";
            o.delayMs = delay;
        }
    }
    if (!o.command.empty() && o.command.size() < 3)
        return "a command is ADDR CMD VALUE, as in: orvane-send 10 B 200";
    return {};
}

std::string UsageText(const std::string &portWords)
{
    return R"usage(Usage: orvane-send [OPTION]... ADDR CMD VALUE
  or:  orvane-send [OPTION]... < SCRIPT
Sends command lines to a motor-controller node, exactly as the window of the
Orvane motor control software sends them, on the port it keeps in its settings.

  ADDR   the node's address in hexadecimal, either case, at most 32 bits (1f)
  CMD    a code letter (P, I, M, A, B, L) or a caption ("LED brightness")
  VALUE  decimal (200, -1) or hexadecimal after $, 0x or x ($C8, 0xC8)

Without a command it reads lines "ADDR CMD VALUE" from standard input and
sends them in order; blank lines, and text from a word starting with #, are
skipped. It stops at the first line that cannot be sent. A last line without
its line end is not sent: the input may have been cut inside it.

  --port NAME          )usage" + portWords + R"usage(, not the stored one
  --baud N             line rate in bits per second
  --data-bits N        5, 6, 7 or 8
  --stop-bits N        1, 1.5 or 2
  --parity P           none, odd, even, mark or space
  --flow-control F     none, hardware, software or custom (as configured)
  --delay MS           wait MS milliseconds between lines
  --keep-going         go on after a line that cannot be sent
  --wait SECONDS       wait up to SECONDS for the port to appear; when its device
                       is lost, for the same device to come back, then go on
                       after the line the loss cut (never sent again)
  --log                print a line for each command sent: the local time to the
                       millisecond, the port and the line
  --dry-run            print each line's bytes, escaped; opens nothing
  -h, --help           show this text and end
  -V, --version        show the version and end

The stored settings are read, never written. Exit status: 0 when every line
was sent, 1 when one could not be (the port included), 2 for bad arguments or
a bad line, 3 when a wait for the port ran out.
)usage";
}

} // namespace Send
