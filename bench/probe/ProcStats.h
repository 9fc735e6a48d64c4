#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// What the kernel keeps about a running process, read from /proc.
struct MemoryUse {
    long rssKb = -1;          // VmRSS: every page mapped, shared library pages in full
    long hwmKb = -1;          // VmHWM: the highest VmRSS so far
    long pssKb = -1;          // shared pages divided among the processes that map them
    long privateDirtyKb = -1; // what this process alone has written: its own cost
};
MemoryUse ReadMemoryUse(pid_t pid);

struct Activity {
    long cpuTicks = 0;         // utime + stime of the whole process, in clock ticks
    int64_t cpuNs = 0;         // time on a CPU, summed over threads (schedstat)
    long wakeups = 0;          // voluntary context switches, summed over threads
    long mainThreadWakeups = 0; // the same for the main thread alone
    int threads = 0;
};
Activity ReadActivity(pid_t pid);

// Whether every thread of the process has a tracer attached.
bool AllThreadsTraced(pid_t pid);

// Whether the process holds a descriptor open on `path`.
bool HoldsOpen(pid_t pid, const std::string &path);
