#pragma once

#include "ScriptInput.h"

#include <csignal>
#include <iterator>

// SIGINT, SIGTERM and SIGHUP end a script between two lines, never inside one. They are
// held back while a line is being written and let in only while the program waits (for
// input or between lines), where one wakes the wait at once. One that was ignored when the
// program started stays ignored.
class StopSignals : public Send::StopRequest
{
public:
    StopSignals();  // from here on the signals are held back
    ~StopSignals(); // as they were before

    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    enum class Wait { Ready, TimedOut, Stopped };

    // Waits until fd is readable (fd < 0: for nothing) or timeoutMs has passed (< 0: no
    // limit), taking stop signals meanwhile.
    Wait wait(int fd, int timeoutMs);

    // The stop signal that came, held back or taken, or 0.
    int stopSignal();

    bool Requested() override { return stopSignal() != 0; }
    bool Pause(int milliseconds) override { return wait(-1, milliseconds) != Wait::Stopped; }

private:
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

    sigset_t m_stopSet;
    sigset_t m_maskBefore;
    struct sigaction m_actionsBefore[std::size(Signals)];
};
