#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the simulator is asked to do, read from its arguments, and the two places it speaks:
// what it received goes to stdout, one line each; what it has to say about itself, to stderr.
namespace NodeSim {

enum ExitStatus { CleanEnd = 0, Failed = 1, BadArguments = 2 };

enum class Parity { None, Odd, Even, Mark, Space };

struct SimOptions {
    std::string device; // empty: a new pseudo-terminal
    std::string link;   // a symbolic link to make to the pseudo-terminal's slave
    int32_t baud = 9600;
    int dataBits = 8;
    Parity parity = Parity::None;
    int stopBits = 1;
    std::optional<std::string> reply; // bytes sent back for each good command
    bool keepOpen = false; // set by --keep-open, and by --link
    bool help = false;
};

// Reads the arguments after the program name. Returns what is wrong with them, or "".
std::string ParseArguments(const std::vector<std::string_view> &args, SimOptions &options);

// The line as it is usually written, e.g. "9600 8N1".
std::string LineText(const SimOptions &options);

std::string UsageText();

// Prints one line and pushes it out at once, as scripts read the output through a pipe.
// False when the output cannot be written any more.
bool PrintLine(const std::string &line);

// One line about the simulator itself, on stderr.
void Tell(const std::string &text);

} // namespace NodeSim
