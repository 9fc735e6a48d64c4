#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// A program under measurement, started in a process group of its own so that it and
// anything it starts can be stopped together by its id.
class Child
{
public:
    struct Options {
        std::vector<std::string> argv;
        std::string logPath = "/dev/null"; // stdout and stderr
        int terminal = -1;                 // when set: stdin/stdout/stderr and controlling tty
    };

    // Starts the program; throws when it cannot be executed.
    explicit Child(const Options &options);
    ~Child(); // stops it if still running
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // From now on SIGINT, SIGTERM and SIGHUP stop every child still running, then end
    // the probe, so an interrupted run leaves nothing behind.
    static void StopAllOnSignal();

    pid_t pid() const { return m_pid; }
    // Taken in the child right before execve.
    int64_t execNs() const { return m_execNs; }

    bool running();
    // SIGTERM to the group, SIGKILL after a grace period; reaps the child.
    void stop();

    // How a program that ends by itself ended: its status, when it was seen to end, and
    // what it used (wait4's count).
    struct Exit {
        int status;       // as waitpid gives it
        int64_t endNs;    // seen within 0.1 ms of its end
        long maxRssKb;    // peak resident memory
        int64_t cpuNs;    // user and system time
    };
    // Waits up to timeoutMs for the program to end and reaps it; false when it still runs.
    bool waitForExit(int timeoutMs, Exit &exit);

private:
    pid_t m_pid = -1;
    int64_t m_execNs = 0;
    bool m_reaped = false;
};
