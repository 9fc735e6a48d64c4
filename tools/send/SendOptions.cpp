#include "SendOptions.h"

#include "SettingsRecord.h"

namespace Send {

namespace {

constexpr int MaxDelayMs = 3600 * 1000;

// A choice named as the settings file names it, without regard to letter case.
QString checkChoice(Settings::Choice choice, const QString &text)
{
    const Settings::ChoiceKey &key = Settings::KeyOf(choice);
    if (Settings::IndexOfText(key.texts, text) >= 0)
        return {};
    return QStringLiteral("%1 (one of %2)").arg(text, key.texts.join(QStringLiteral(", ")));
}

QString checkBaudRate(const QString &text)
{
    bool isNumber = false;
    const int rate = text.toInt(&isNumber);
    if (isNumber && rate > 0)
        return {};
    return QStringLiteral("%1 (a rate in bits per second, such as 9600)").arg(text);
}

struct ValueOption {
    const char *name;
    std::optional<QString> LineOverrides::*field;
    QString (*check)(const QString &text); // what is wrong with the text, or ""
};

const ValueOption LineOptions[] = {
    {"--port", &LineOverrides::port,
     [](const QString &text) { return text.isEmpty() ? QStringLiteral("'' (a device name or path)") : QString(); }},
    {"--baud", &LineOverrides::baudRate, checkBaudRate},
    {"--data-bits", &LineOverrides::dataBits, [](const QString &t) { return checkChoice(Settings::Choice::DataBits, t); }},
    {"--stop-bits", &LineOverrides::stopBits, [](const QString &t) { return checkChoice(Settings::Choice::StopBits, t); }},
    {"--parity", &LineOverrides::parity, [](const QString &t) { return checkChoice(Settings::Choice::Parity, t); }},
    {"--flow-control", &LineOverrides::flowControl,
     [](const QString &t) { return checkChoice(Settings::Choice::FlowControl, t); }},
};

} // namespace

QString ParseArguments(const QStringList &args, SendOptions &o)
{
    o = SendOptions();
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (optionsEnded || !(arg.startsWith(QLatin1String("--")) || arg == u"-h" || arg == u"-V")) {
            o.command << arg;
            continue;
        }
        if (arg == u"--") {
            optionsEnded = true;
        } else if (arg == u"-h" || arg == u"--help") {
            o.help = true;
        } else if (arg == u"-V" || arg == u"--version") {
            o.version = true;
        } else if (arg == u"--dry-run") {
            o.dryRun = true;
        } else if (arg == u"--keep-going") {
            o.keepGoing = true;
        } else {
            // The others take a value, as "--name value" or "--name=value".
            QString name = arg;
            std::optional<QString> value;
            if (const qsizetype equals = arg.indexOf(u'='); equals >= 0) {
                name = arg.left(equals);
                value = arg.mid(equals + 1);
            }
            const ValueOption *line = nullptr;
            for (const ValueOption &option : LineOptions)
                if (name == QLatin1String(option.name))
                    line = &option;
            if (!line && name != u"--delay")
                return QStringLiteral("unknown option '%1'").arg(arg);
            if (!value) {
                if (i + 1 == args.size())
                    return QStringLiteral("%1 needs a value").arg(name);
                value = args[++i];
            }
            if (line) {
                if (const QString wrong = line->check(*value); !wrong.isEmpty())
                    return QStringLiteral("%1 %2").arg(name, wrong);
                o.line.*(line->field) = *value;
                continue;
            }
            bool isNumber = false;
            o.delayMs = value->toInt(&isNumber);
            if (!isNumber || o.delayMs < 0 || o.delayMs > MaxDelayMs)
                return QStringLiteral("--delay %1 (milliseconds, 0 to %2)").arg(*value).arg(MaxDelayMs);
        }
    }
    if (!o.command.isEmpty() && o.command.size() < 3)
        return QStringLiteral("a command is ADDR CMD VALUE, as in: orvane-send 10 B 200");
    return {};
}

QString UsageText()
{
    return QStringLiteral(R"usage(Usage: orvane-send [OPTION]... ADDR CMD VALUE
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

  --port NAME          the device (ttyUSB0, or a path), not the stored one
  --baud N             line rate in bits per second
  --data-bits N        5, 6, 7 or 8
  --stop-bits N        1, 1.5 or 2
  --parity P           none, odd, even, mark or space
  --flow-control F     none, hardware, software or custom (as configured)
  --delay MS           wait MS milliseconds between lines
  --keep-going         go on after a line that cannot be sent
  --dry-run            print each line's bytes, escaped; opens nothing
  -h, --help           show this text and end
  -V, --version        show the version and end

The stored settings are read, never written. Exit status: 0 when every line
was sent, 1 when one could not be (the port included), 2 for bad arguments or
a bad line.
)usage");
}

} // namespace Send
