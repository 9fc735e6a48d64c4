/*
 * Stores the number of a caught stop signal for StopSignal() to return, and builds the mask for
 * waiting.
 */
#include "StopSignals.h"

#include <csignal>

namespace {

constexpr int Stops[] = {SIGINT, SIGTERM, SIGHUP};

// 0 means none so far, as signal numbers start at 1.
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signo)
{
    stopSignal = signo;
}

} // namespace

sigset_t CatchStopSignals()
{
    sigset_t stops;
    sigemptyset(&stops);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signo : Stops) {
        sigaddset(&stops, signo);
        ::sigaction(signo, &action, nullptr);
    }
    // Filled with the mask from before the block, then cleared of the stops, so they get through
    // even if they were blocked at the start.
    sigset_t waiting;
    ::sigprocmask(SIG_BLOCK, &stops, &waiting);
    for (const int signo : Stops)
        sigdelset(&waiting, signo);
    std::signal(SIGPIPE, SIG_IGN);
    return waiting;
}

int StopSignal()
{
    return stopSignal;
}

std::string SignalName(int signo)
{
    switch (signo) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    }
    return "signal " + std::to_string(signo);
}
