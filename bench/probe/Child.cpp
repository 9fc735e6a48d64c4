#include "Child.h"

#include "Clock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

// Groups of the children alive now, for the signal handler; 0 marks a free slot.
constexpr int MaxChildren = 8;
volatile sig_atomic_t liveGroups[MaxChildren];

void remember(pid_t pid)
{
    for (auto &slot : liveGroups)
        if (slot == 0) {
            slot = pid;
            return;
        }
}

void forget(pid_t pid)
{
    for (auto &slot : liveGroups)
        if (slot == pid)
            slot = 0;
}

void stopAllAndExit(int signal)
{
    for (auto &slot : liveGroups)
        if (slot != 0)
            kill(-pid_t(slot), SIGKILL);
    _exit(128 + signal);
}

bool readFull(int fd, void *data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, static_cast<char *>(data) + done, size - done);
        if (n > 0)
            done += size_t(n);
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;
}

[[noreturn]] void failInChild(int reportFd)
{
    const int err = errno;
    (void)!write(reportFd, &err, sizeof err);
    _exit(127);
}

} // namespace

void Child::StopAllOnSignal()
{
    struct sigaction action {};
    action.sa_handler = stopAllAndExit;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

Child::Child(const Options &options)
{
    std::vector<char *> argv;
    for (const auto &a : options.argv)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    // The child reports its exec time, then an errno only if execve failed; the pipe closes
    // on a successful exec.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    // No signal may come between the fork and the child being remembered.
    sigset_t all, previous;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous);
    m_pid = fork();
    if (m_pid < 0) {
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaction(signal, &fallback, nullptr);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        close(report[0]);
        if (options.terminal >= 0) {
            if (setsid() < 0 || ioctl(options.terminal, TIOCSCTTY, 0) < 0)
                failInChild(report[1]);
            for (int fd = 0; fd < 3; ++fd)
                dup2(options.terminal, fd);
        } else {
            setpgid(0, 0);
            const int null = open("/dev/null", O_RDONLY);
            const int log = open(options.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (null < 0 || log < 0)
                failInChild(report[1]);
            dup2(null, 0);
            dup2(log, 1);
            dup2(log, 2);
        }
        const int64_t now = MonotonicNs();
        (void)!write(report[1], &now, sizeof now);
        execvp(argv[0], argv.data());
        failInChild(report[1]);
    }
    remember(m_pid);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    close(report[1]);
    const bool gotTime = readFull(report[0], &m_execNs, sizeof m_execNs);
    int err = 0;
    const bool failed = readFull(report[0], &err, sizeof err);
    close(report[0]);
    if (!gotTime || failed) {
        waitpid(m_pid, nullptr, 0);
        m_reaped = true;
        forget(m_pid);
        throw std::runtime_error("cannot start " + options.argv.front() + ": " + std::to_string(err));
    }
}

Child::~Child()
{
    stop();
}

bool Child::running()
{
    if (m_reaped)
        return false;
    // Looked at without reaping: while the leader is a zombie its group id cannot be reused.
    siginfo_t info{};
    if (waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    return info.si_pid == 0;
}

bool Child::waitForExit(int timeoutMs, Exit &exit)
{
    if (m_reaped)
        return false;
    const int64_t deadline = MonotonicNs() + int64_t(timeoutMs) * 1'000'000;
    while (running()) {
        if (MonotonicNs() > deadline)
            return false;
        usleep(100);
    }
    const int64_t endNs = MonotonicNs();
    // Anything it left in its group goes with it, while the leader's id is still its own.
    kill(-m_pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(m_pid, &status, 0, &usage);
    m_reaped = true;
    forget(m_pid);
    const int64_t cpuUs = (int64_t(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1'000'000
                          + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    exit = {status, endNs, usage.ru_maxrss, cpuUs * 1000};
    return true;
}

void Child::stop()
{
    if (m_reaped)
        return;
    kill(-m_pid, SIGTERM);
    const int64_t deadline = MonotonicNs() + 3'000'000'000;
    while (running() && MonotonicNs() < deadline)
        SleepMs(10);
    // Whatever is left of the group, the leader included, goes now.
    kill(-m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_reaped = true;
    forget(m_pid);
}
