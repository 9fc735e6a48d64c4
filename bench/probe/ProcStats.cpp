#include "ProcStats.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

std::string procPath(pid_t pid, const std::string &rest)
{
    return "/proc/" + std::to_string(pid) + "/" + rest;
}

// The number after `key` in a "Key:   value" file such as status.
long statusField(const std::string &path, const std::string &key)
{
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
    return {statusField(status, "VmRSS"), statusField(status, "VmHWM"), statusField(rollup, "Pss"),
            statusField(rollup, "Private_Dirty")};
}

Activity ReadActivity(pid_t pid)
{
    Activity a;
    {
        // The command name may hold spaces: fields are counted after its closing parenthesis.
        std::ifstream in(procPath(pid, "stat"));
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; rest >> field; ++i) {
            if (i == 14)
                utime = std::stol(field);
            if (i == 15) {
                stime = std::stol(field);
                break;
            }
        }
        a.cpuTicks = utime + stime;
    }
    forEachThread(pid, [&](const std::string &tid) {
        const std::string dir = "task/" + tid + "/";
        const long switches = statusField(procPath(pid, dir + "status"), "voluntary_ctxt_switches");
        if (switches >= 0)
            a.wakeups += switches;
        if (tid == std::to_string(pid))
            a.mainThreadWakeups = switches;
        std::ifstream sched(procPath(pid, dir + "schedstat"));
        int64_t onCpu = 0;
        if (sched >> onCpu)
            a.cpuNs += onCpu;
        ++a.threads;
    });
    return a;
}

bool AllThreadsTraced(pid_t pid)
{
    bool all = true;
    int threads = 0;
    forEachThread(pid, [&](const std::string &tid) {
        ++threads;
        if (statusField(procPath(pid, "task/" + tid + "/status"), "TracerPid") <= 0)
            all = false;
    });
    return threads > 0 && all;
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
        const ssize_t n = readlink((fdDir + "/" + e->d_name).c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, size_t(n)) == path)
            found = true;
    }
    closedir(dir);
    return found;
}
