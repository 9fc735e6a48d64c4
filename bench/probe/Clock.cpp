/*
 * Sleeps to absolute deadlines on the monotonic clock, so an interrupted wait resumes without
 * stretching the total.
 */
#include "Clock.h"

#include <cerrno>

void SleepMs(int ms)
{
    SleepUntilNs(MonotonicNs() + int64_t(ms) * 1'000'000);
}

void SleepUntilNs(int64_t deadlineNs)
{
    timespec ts{time_t(deadlineNs / 1'000'000'000), long(deadlineNs % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}
