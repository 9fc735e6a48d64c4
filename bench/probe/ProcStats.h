#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// What the kernel keeps about a running process, read from /proc.
struct MemoryUse {
    long rssKb = -1;  // VmRSS: every page mapped, shared library pages in full
    long anonKb = -1; // RssAnon: heap and stacks, the process's own
    long pssKb = -1;  // shared pages divided among the processes that map them
};
MemoryUse ReadMemoryUse(pid_t pid);

struct Activity {
    int64_t cpuNs = 0; // time on a CPU, summed over threads (schedstat)
    long wakeups = 0;  // voluntary context switches, summed over threads
};
Activity ReadActivity(pid_t pid);

// Whether the process holds a descriptor open on `path`.
bool HoldsOpen(pid_t pid, const std::string &path);
