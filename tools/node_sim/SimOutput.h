#pragma once

#include <string>

// What the simulator received goes to stdout, one line each; what it has to say about
// itself goes to stderr.

// Prints one line and pushes it out at once, as scripts read the output through a pipe.
// False when the output cannot be written any more.
bool PrintLine(const std::string &line);

void Tell(const std::string &text);
