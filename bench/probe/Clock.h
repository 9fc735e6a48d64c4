#pragma once

#include <cstdint>
#include <ctime>

// Every timestamp in the probes comes from this one clock, so they can be subtracted.
inline int64_t MonotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void SleepMs(int ms);
void SleepUntilNs(int64_t deadlineNs);
