#pragma once

#include "ComTypes.h"

#include <functional>
#include <string>

// The open port as the status bar's second line shows it, as a bench engineer writes it.
namespace ConnectionLine {

// The line alone: "9600 8N1", with " RTS/CTS" or " XON/XOFF" after it under flow control.
std::string Line(const TComSettings &settings);

// As shown: the device's short name (the platform's: ttyUSB0 for a by-id link, COM7 for
// \\.\COM7), then the line: "ttyUSB0 · 9600 8N1".
std::string Shown(const TComSettings &settings, const std::string &shortName);

// As the tool tip gives it: the port's name as stored, then the line.
std::string Whole(const TComSettings &settings);

} // namespace ConnectionLine
