#include "ConsoleStop.h"

#include <atomic>

namespace Send {

namespace {

std::atomic<int> caughtSignal{0};
HANDLE stopped = nullptr;  // set by the handler
HANDLE finished = nullptr; // set when the program no longer needs the handler to wait

constexpr DWORD CloseGraceMs = 4500;

BOOL WINAPI onConsoleEvent(DWORD event)
{
    int signo = 0;
    switch (event) {
    case CTRL_C_EVENT:
        signo = 2;
        break;
    case CTRL_BREAK_EVENT:
        signo = 21;
        break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        signo = 1;
        break;
    default:
        return FALSE;
    }
    int none = 0;
    caughtSignal.compare_exchange_strong(none, signo);
    SetEvent(stopped);
    // Windows ends the process when this returns from any of these: the line being written
    // goes out whole first.
    if (signo == 1)
        WaitForSingleObject(finished, CloseGraceMs);
    return TRUE;
}

} // namespace

ConsoleStop::ConsoleStop()
{
    stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

ConsoleStop::~ConsoleStop()
{
    SetEvent(finished);
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    // The events stay for a handler that may still be running; the process ends soon.
}

HANDLE ConsoleStop::Event() const
{
    return stopped;
}

int ConsoleStop::Signal(std::string &abbreviation) const
{
    const int signo = caughtSignal.load();
    abbreviation = signo == 2 ? "INT" : signo == 21 ? "BREAK" : signo == 1 ? "HUP" : "";
    return signo;
}

bool ConsoleStop::Requested()
{
    return caughtSignal.load() != 0;
}

bool ConsoleStop::Pause(int milliseconds)
{
    return WaitForSingleObject(stopped, static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds)) == WAIT_TIMEOUT;
}

} // namespace Send
