#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What orvane-send is asked to do, read from its arguments.
namespace Send {

enum ExitStatus { AllSent = 0, SendFailed = 1, BadInput = 2 };

// Line settings given on the command line; each one set replaces the stored one for this
// run. Texts are those of the settings file, checked when the arguments are read.
struct LineOverrides {
    std::optional<QString> port;
    std::optional<QString> baudRate;  // a listed rate, or any rate in bits per second
    std::optional<QString> dataBits;
    std::optional<QString> stopBits;
    std::optional<QString> parity;
    std::optional<QString> flowControl;
};

struct SendOptions {
    QStringList command; // ADDR CMD... VALUE; empty: lines come from standard input
    LineOverrides line;
    bool dryRun = false;
    bool keepGoing = false;
    int delayMs = 0;
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program name. Returns what is wrong with them, or "".
// Arguments that begin with "--" are options (up to a lone "--"); anything else, "-1"
// included, is part of the command.
QString ParseArguments(const QStringList &args, SendOptions &options);

QString UsageText();

} // namespace Send
