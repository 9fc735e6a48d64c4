#pragma once

#include "ScriptInput.h"

#include <windows.h>

#include <string>

namespace Send {

// Ctrl+C, Ctrl+Break and the console closing end a script between two lines, never inside
// one: the console's handler, which Windows calls on a thread of its own, only sets an
// event that the waits watch and that is looked at between lines. A console closing ends
// the process once its handler returns, so the handler holds on until this goes, a few
// seconds at most (Windows allows five).
class ConsoleStop : public StopRequest
{
public:
    ConsoleStop();  // from here on the console's stops are caught
    ~ConsoleStop(); // as they were before

    ConsoleStop(const ConsoleStop &) = delete;
    ConsoleStop &operator=(const ConsoleStop &) = delete;

    // Set when a stop came; for a wait to watch beside what it waits for.
    HANDLE Event() const;

    // The stop that came, as the signal a POSIX system sends for it: Ctrl+C SIGINT (2),
    // Ctrl+Break SIGBREAK (21, as Windows's C library numbers it), the console closing, a
    // log-off or a shut-down SIGHUP (1); 0 for none.
    int Signal(std::string &abbreviation) const;

    bool Requested() override;
    bool Pause(int milliseconds) override;
};

} // namespace Send
