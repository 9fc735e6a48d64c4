#pragma once

#include <array>
#include <string_view>

namespace Commands {

// The six commands the node understands, by the row of the command list.
inline constexpr std::array<std::string_view, 6> CommandNames = {
    "Parameter",          "Initialize motor", "Position in microsteps",
    "Acceleration ratio", "LED brightness",   "Main LED On/Off",
};

// One code letter per row of CommandNames.
inline constexpr std::string_view CommandCodes = "PIMABL";

inline constexpr int DefaultNodeAddress = 16;

} // namespace Commands
