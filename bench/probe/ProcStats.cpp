/*
 * Turns a pid into memory, activity and open-descriptor figures by parsing the text and links
 * under /proc afresh on each call. A file that cannot be opened raises no error: a memory field
 * stays -1, a thread adds nothing to the sums, and a descriptor search answers false.
 */
#include "ProcStats.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>

namespace {

std::string procPath(pid_t pid, const std::string &rest)
{
    return "/proc/" + std::to_string(pid) + "/" + rest;
}

// The number after `key` in a "Key:   value" file such as status.
long statusField(const std::string &path, const std::string &key)
{
    // The colon must follow the key directly, so "Pss" does not stop at "Pss_Anon:". The
    // conversion skips the padding and ends at the unit.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() && line[key.size()] == ':')
            return std::stol(line.substr(key.size() + 1));
    return -1;
}

template <typename F>
void forEachThread(pid_t pid, F f)
{
    DIR *dir = opendir(procPath(pid, "task").c_str());
    if (!dir)
        return;
    while (const dirent *e = readdir(dir))
        if (e->d_name[0] != '.')
            f(std::string(e->d_name));
    closedir(dir);
}

} // namespace

MemoryUse ReadMemoryUse(pid_t pid)
{
    const std::string status = procPath(pid, "status");
    const std::string rollup = procPath(pid, "smaps_rollup");
    return {statusField(status, "VmRSS"), statusField(status, "RssAnon"), statusField(rollup, "Pss")};
}

Activity ReadActivity(pid_t pid)
{
    Activity a;
    forEachThread(pid, [&](const std::string &tid) {
        const std::string dir = "task/" + tid + "/";
        // A thread can end between the listing and this read; the field is then -1 and must stay
        // out of the sum.
        const long switches = statusField(procPath(pid, dir + "status"), "voluntary_ctxt_switches");
        if (switches >= 0)
            a.wakeups += switches;
        std::ifstream sched(procPath(pid, dir + "schedstat"));
        int64_t onCpu = 0;
        if (sched >> onCpu)
            a.cpuNs += onCpu;
    });
    return a;
}

bool HoldsOpen(pid_t pid, const std::string &path)
{
    bool found = false;
    const std::string fdDir = procPath(pid, "fd");
    DIR *dir = opendir(fdDir.c_str());
    if (!dir)
        return false;
    while (const dirent *e = readdir(dir)) {
        char target[512];
        // readlink adds no terminator, so n sets the length. "." and ".." are not links and fail
        // here.
        const ssize_t n = readlink((fdDir + "/" + e->d_name).c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, size_t(n)) == path)
            found = true;
    }
    closedir(dir);
    return found;
}
