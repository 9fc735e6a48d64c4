#pragma once

#include <optional>
#include <string>
#include <vector>

// What orvane-send is asked to do, read from its arguments.
namespace Send {

enum ExitStatus { AllSent = 0, SendFailed = 1, BadInput = 2, WaitRanOut = 3 };

// Line settings given on the command line; each one set replaces the stored one for this
// run. Texts are those of the settings file, checked when the arguments are read.
struct LineOverrides {
    std::optional<std::string> port;
    std::optional<std::string> baudRate; // a listed rate, or any rate in bits per second
    std::optional<std::string> dataBits;
    std::optional<std::string> stopBits;
    std::optional<std::string> parity;
    std::optional<std::string> flowControl;
};

struct SendOptions {
    std::vector<std::string> command; // ADDR CMD... VALUE; empty: lines come from standard input
    LineOverrides line;
    bool dryRun = false;
    bool keepGoing = false;
    int delayMs = 0;
    std::optional<int> waitSeconds; // --wait: for the port to appear, and to come back
    bool log = false;               // --log: a timestamped line for each command sent
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program name. Returns what is wrong with them, or "".
// Arguments that begin with "--" are options (up to a lone "--"); anything else, "-1"
// included, is part of the command.
std::string ParseArguments(const std::vector<std::string> &args, SendOptions &options);

// portWords: what --port names on this system, "the device (ttyUSB0, or a path)".
std::string UsageText(const std::string &portWords);

} // namespace Send
