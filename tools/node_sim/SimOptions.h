#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class SimParity { None, Odd, Even, Mark, Space };

// What the simulator is asked to do on its command line.
struct SimOptions {
    std::string device; // empty: a new pseudo-terminal
    std::string link;   // a symbolic link to make to the pseudo-terminal's slave
    int32_t baud = 9600;
    int dataBits = 8;
    SimParity parity = SimParity::None;
    int stopBits = 1;
    std::optional<std::string> reply; // bytes sent back for each good command
    bool keepOpen = false;
    bool help = false;
};

// Reads the arguments after the program name. Returns what is wrong with them, or "".
std::string ParseSimOptions(const std::vector<std::string_view> &args, SimOptions &options);

// The line as it is usually written, e.g. "9600 8N1".
std::string LineText(const SimOptions &options);

std::string UsageText();
