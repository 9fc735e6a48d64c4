#include "PortEvents.h"

#include "PosixComPort.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 10));
}

} // namespace

bool RunPortEvents(PosixComPort &port, int timeoutMs, const std::function<bool()> &done)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (done && done())
            return true;
        if (Clock::now() >= deadline)
            return !done;
        const int fd = port.Device().Descriptor();
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(millisecondsLeft(deadline)));
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, millisecondsLeft(deadline)) > 0)
            port.ReadArrived();
    }
}

bool WaitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
