#pragma once

#include "SimOptions.h"

#include <string>

// The simulator's end of the line, opened and set up by the tool's own port layer, so both
// ends agree on what a setting means.

// Opens a serial device for this process alone. Returns 0 or the errno met.
int OpenDevice(const std::string &path, int &fd);

// Sets fd's line as the options ask, raw bytes both ways. Returns what went wrong, or "".
// A pseudo-terminal keeps no parity and 8 data bits only: for one, what it dropped is only
// told in `note`.
std::string SetUpLine(int fd, const SimOptions &options, bool pseudoTerminal, std::string &note);
