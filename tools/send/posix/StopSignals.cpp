#include "StopSignals.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

namespace {

volatile sig_atomic_t caughtSignal = 0;

void onStopSignal(int signo)
{
    caughtSignal = signo;
}

} // namespace

StopSignals::StopSignals()
{
    // One ignored when the program started stays ignored: nohup and a shell's & rely on it.
    // It is not held back either, as a blocked signal would be queued for sigtimedwait.
    sigemptyset(&m_stopSet);
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        if (::sigaction(Signals[i], nullptr, &m_actionsBefore[i]) == 0 && m_actionsBefore[i].sa_handler != SIG_IGN)
            sigaddset(&m_stopSet, Signals[i]);
    ::sigprocmask(SIG_BLOCK, &m_stopSet, &m_maskBefore);
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signo : Signals)
        if (sigismember(&m_stopSet, signo))
            ::sigaction(signo, &action, nullptr);
}

StopSignals::~StopSignals()
{
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        if (sigismember(&m_stopSet, Signals[i]))
            ::sigaction(Signals[i], &m_actionsBefore[i], nullptr);
    ::sigprocmask(SIG_SETMASK, &m_maskBefore, nullptr);
}

StopSignals::Wait StopSignals::wait(int fd, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // ppoll lets the signals in for the wait alone, so one that came just before it still
    // wakes it.
    sigset_t waitMask = m_maskBefore;
    for (const int signo : Signals)
        if (sigismember(&m_stopSet, signo))
            sigdelset(&waitMask, signo);
    for (;;) {
        if (stopSignal() != 0)
            return Wait::Stopped;
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        const timespec timeout{static_cast<time_t>(std::max<int64_t>(left.count(), 0) / 1000000000),
                               static_cast<long>(std::max<int64_t>(left.count(), 0) % 1000000000)};
        pollfd p{fd, POLLIN, 0};
        const int ready = ::ppoll(&p, fd >= 0 ? 1 : 0, timeoutMs < 0 ? nullptr : &timeout, &waitMask);
        if (ready > 0)
            return Wait::Ready;
        if (ready == 0)
            return Wait::TimedOut;
        if (errno != EINTR)
            return Wait::Ready; // the error shows when the descriptor is read
    }
}

int StopSignals::stopSignal()
{
    // One held back is taken here, so it cannot end the process when the mask is restored.
    const timespec now{0, 0};
    if (const int pending = ::sigtimedwait(&m_stopSet, nullptr, &now); pending > 0)
        caughtSignal = pending;
    return caughtSignal;
}
