#include "Termios.h"

#include "CutLineFiles.h"
#include "FatalSignals.h"
#include "RetryingIoctl.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace Termios {

namespace {

// Devices without modem lines answer these.
bool noModemLines(int err)
{
    return err == ENOTTY || err == EINVAL;
}

} // namespace

std::string DevicePath(const std::string &portName)
{
    if (portName.find('/') != std::string::npos)
        return portName;
    return "/dev/" + portName;
}

int Open(const std::string &portName, int &fd, DeviceBefore &before)
{
    fd = -1;
    if (portName.empty())
        return ENOENT; // an empty name names no device
    const std::string path = DevicePath(portName);
    const int d = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (d < 0)
        return errno;

    int err = 0;
    unsigned int ptyNumber = 0;
    int exclusive = 0;
    if (::ioctl(d, TCGETS2, &before.line) < 0)
        err = errno == EINVAL ? ENOTTY : errno;
    // Only a master answers TIOCGPTN; what is written to it goes to no node.
    else if (::ioctl(d, TIOCGPTN, &ptyNumber) == 0)
        err = ENXIO;
    // flock also stops root, whom TIOCEXCL lets through, and goes with the descriptor.
    else if (::flock(d, LOCK_EX | LOCK_NB) < 0)
        err = errno == EWOULDBLOCK ? EBUSY : errno;
    else if (::ioctl(d, TIOCGEXCL, &exclusive) < 0 || ::ioctl(d, TIOCEXCL) < 0)
        err = errno;
    before.wasExclusive = exclusive != 0;
    if (err != 0) {
        ::close(d);
        return err;
    }
    fd = d;
    // Where a signal that cuts a line short leaves its mark, found now: a handler cannot.
    const std::string identity = Identity(d);
    const std::string markFolder = identity.empty() ? std::string() : CutLineFiles::WritableFolder();
    FatalSignals::Track(d, before.line, before.wasExclusive, markFolder,
                        markFolder.empty() ? std::string() : markFolder + '/' + CutLineFiles::MarkName(identity),
                        CutLineFiles::BootId());
    return 0;
}

std::string Identity(int fd)
{
    // The device number alone: a pseudo-terminal's node changes its ctime with its mode, and
    // a terminal made again under the same number is told apart by CutLineFiles.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return {};
    return "tty-" + std::to_string(major(st.st_rdev)) + '-' + std::to_string(minor(st.st_rdev));
}

int GetLine(int fd, KernelTermios &t)
{
    return RetryingIoctl(fd, TCGETS2, &t);
}

int SetLine(int fd, const KernelTermios &t)
{
    KernelTermios asked = t;
    if (const int err = RetryingIoctl(fd, TCSETS2, &asked))
        return err;
    KernelTermios got;
    if (const int err = GetLine(fd, got))
        return err;
    return LineSettings::DeviceKept(t, got) ? 0 : EINVAL;
}

int SetModemLines(int fd, bool dtr, bool rts)
{
    int on = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    int off = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    int err = on ? RetryingIoctl(fd, TIOCMBIS, &on) : 0;
    if (err == 0 && off)
        err = RetryingIoctl(fd, TIOCMBIC, &off);
    return noModemLines(err) ? 0 : err;
}

int ReadModemLines(int fd, int &lines)
{
    lines = 0;
    const int err = RetryingIoctl(fd, TIOCMGET, &lines);
    return noModemLines(err) ? 0 : err;
}

int Write(int fd, const char *data, std::size_t size, std::chrono::steady_clock::time_point deadline,
          std::size_t &handed)
{
    handed = 0;
    while (handed < size) {
        const ssize_t n = ::write(fd, data + handed, size - handed);
        if (n > 0) {
            if (handed == 0)
                FatalSignals::SetLineInFlight(fd, true);
            handed += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return errno;

        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (remaining.count() <= 0)
            break;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<std::chrono::milliseconds::rep>(remaining.count(), INT_MAX)));
        if (ready < 0 && errno != EINTR)
            return errno;
        if (ready > 0 && !(p.revents & POLLOUT) && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return p.revents & POLLNVAL ? EBADF : EIO;
    }
    return 0;
}

void LineWentWhole(int fd)
{
    // A line cut short stays in flight: the node holds its start until a whole line follows.
    FatalSignals::SetLineInFlight(fd, false);
}

int ReadAvailable(int fd, std::string &into, bool &hungUp)
{
    hungUp = false;
    char buffer[4096];
    // At most this much a call, so a node that never pauses cannot hold the event loop;
    // what is left makes the descriptor readable again at once.
    constexpr std::size_t MaxPerCall = 64 * 1024;
    const std::size_t start = into.size();
    while (into.size() - start < MaxPerCall) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return errno;
        break; // nothing more for now: a raw line without VMIN reads 0 bytes, not EAGAIN
    }
    if (into.size() - start >= MaxPerCall)
        return 0;
    // Whether the other end is gone shows only here, since an empty read says nothing.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        hungUp = true;
    return 0;
}

int DiscardInput(int fd)
{
    return RetryingIoctl(fd, TCFLSH, reinterpret_cast<void *>(TCIFLUSH));
}

void Close(int fd, const DeviceBefore &before)
{
    KernelTermios line = before.line;
    RetryingIoctl(fd, TCSETS2, &line);
    if (!before.wasExclusive)
        RetryingIoctl(fd, TIOCNXCL, nullptr);
    FatalSignals::Untrack(fd);
    ::close(fd); // releases the lock with it
}

} // namespace Termios
