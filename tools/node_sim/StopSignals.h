#pragma once

#include <signal.h>

#include <string>

// SIGINT, SIGTERM and SIGHUP end the simulator cleanly. They stay blocked except while it
// waits in ppoll with the mask returned here, so one can only end a wait, never cut a
// write short. SIGPIPE is ignored: a reader of the output that goes away shows as a failed
// write.
sigset_t CatchStopSignals();

// The stop signal that came, or 0.
int StopSignal();

std::string SignalName(int signo);
