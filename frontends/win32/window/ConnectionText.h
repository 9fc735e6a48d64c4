#pragma once

#include "ComTypes.h"

#include <string>

// The open port as the status bar's second line shows it, as a bench engineer writes it:
// "COM7 · 9600 8N1", with "RTS/CTS" or "XON/XOFF" after it under flow control.
namespace ConnectionText {

std::string Line(const TComSettings &settings);

// The port as named in the list (COM7 for \\.\COM7).
std::string ShortPortName(const std::string &port);

// The whole line: the port's short name, then the line.
std::string Shown(const TComSettings &settings);

// As the tool tip gives it: the port's name as stored, then the line.
std::string Whole(const TComSettings &settings);

} // namespace ConnectionText
