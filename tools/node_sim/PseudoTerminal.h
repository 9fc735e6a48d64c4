#pragma once

#include "UniqueFd.h"

#include <string>

// A pseudo-terminal pair: the tool opens the slave by its path, the simulator reads and
// answers at the master (non-blocking). Both are closed on exec.
struct PseudoTerminal {
    UniqueFd master;
    UniqueFd slave;
    std::string slavePath;
};

// Returns 0 or the errno met.
int OpenPseudoTerminal(PseudoTerminal &pty);
