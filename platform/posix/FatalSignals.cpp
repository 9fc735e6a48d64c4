#include "FatalSignals.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace FatalSignals {

namespace {

// One device a process holds; a handful covers every process of this project (the window
// and orvane-send hold one port, tests a few).
struct Slot {
    std::atomic<int> fd{-1}; // -1: free; -2: being filled
    LineSettings::KernelTermios before{};
    bool wasExclusive = false;
    std::atomic<bool> lineInFlight{false};
    char markFolder[256] = {};
    char markPath[512] = {};
    char markContents[64] = {};
};
Slot devices[16];

// The action each signal had before ours, put back before the signal takes its course.
struct sigaction actionsBefore[NSIG];

bool copyInto(char *to, std::size_t room, const std::string &from)
{
    if (from.size() >= room) {
        to[0] = '\0';
        return false;
    }
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

// The mark a write timeout would have made (CutLineFiles), made here with system calls
// only; the folder must be this user's alone.
void markCut(const Slot &slot)
{
    if (slot.markPath[0] == '\0')
        return;
    ::mkdir(slot.markFolder, 0700);
    struct stat st;
    if (::lstat(slot.markFolder, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077))
        return;
    const int fd = ::open(slot.markPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, slot.markContents, std::strlen(slot.markContents));
    ::futimens(fd, nullptr);
    ::close(fd);
}

void restoreDevices()
{
    for (Slot &slot : devices) {
        const int fd = slot.fd.load();
        if (fd < 0)
            continue;
        if (slot.lineInFlight.load()) {
            // What the driver still holds of the line never goes out, as after a write
            // timeout (a pseudo-terminal holds nothing: what it took is the reader's). The
            // node keeps a half line, marked so that the next program sends the breaker.
            int queued = 0;
            if (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0)
                ::ioctl(fd, TCFLSH, TCOFLUSH);
            markCut(slot);
        }
        LineSettings::KernelTermios line = slot.before;
        ::ioctl(fd, TCSETS2, &line);
        if (!slot.wasExclusive)
            ::ioctl(fd, TIOCNXCL);
    }
}

// Faults the kernel raises at an instruction happen again when the handler returns.
bool isFault(int signo)
{
    return signo == SIGSEGV || signo == SIGBUS || signo == SIGILL || signo == SIGFPE || signo == SIGTRAP;
}

void onFatalSignal(int signo, siginfo_t *info, void *)
{
    if (signo == SIGPIPE && info->si_code == SI_USER && info->si_pid == ::getpid())
        return; // our own write to a pipe without a reader: it fails with EPIPE
    const int savedErrno = errno;
    restoreDevices();
    ::sigaction(signo, &actionsBefore[signo], nullptr);
    // A fault comes back by itself at its instruction; a signal that was sent is raised
    // again, to be taken once this handler returns.
    if (!(isFault(signo) && info->si_code > 0))
        ::raise(signo);
    errno = savedErrno;
}

} // namespace

void Install()
{
    int endingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,
                           SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                           SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSYS};
    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigfillset(&action.sa_mask); // nothing else runs while the devices are put back
    const auto install = [&action](int signo) {
        struct sigaction current;
        if (::sigaction(signo, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO)
            || current.sa_handler != SIG_DFL)
            return;
        actionsBefore[signo] = current;
        ::sigaction(signo, &action, nullptr);
    };
    for (const int signo : endingSignals)
        install(signo);
    for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo)
        install(signo);
}

void Track(int fd, const LineSettings::KernelTermios &before, bool wasExclusive, const std::string &markFolder,
           const std::string &markPath, const std::string &markContents)
{
    for (Slot &slot : devices) {
        int free = -1;
        if (!slot.fd.compare_exchange_strong(free, -2))
            continue;
        slot.before = before;
        slot.wasExclusive = wasExclusive;
        slot.lineInFlight.store(false);
        if (!copyInto(slot.markFolder, sizeof slot.markFolder, markFolder)
            || !copyInto(slot.markPath, sizeof slot.markPath, markPath)
            || !copyInto(slot.markContents, sizeof slot.markContents, markContents))
            slot.markPath[0] = '\0';
        slot.fd.store(fd);
        return;
    }
}

void Untrack(int fd)
{
    for (Slot &slot : devices)
        if (slot.fd.load() == fd)
            slot.fd.store(-1);
}

void SetLineInFlight(int fd, bool inFlight)
{
    for (Slot &slot : devices)
        if (slot.fd.load() == fd)
            slot.lineInFlight.store(inFlight);
}

} // namespace FatalSignals
