#include "SerialDevice.h"

#include <QDeadlineTimer>
#include <QFile>

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace SerialDevice {

namespace {

// Devices without modem lines answer these.
bool noModemLines(int err)
{
    return err == ENOTTY || err == EINVAL;
}

int retryingIoctl(int fd, unsigned long request, void *arg)
{
    int r;
    do
        r = ::ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r < 0 ? errno : 0;
}

// Waits until the driver has sent what it holds or the deadline passes; the bytes still
// held then. There is no event for an empty queue, so it is looked at every millisecond.
int waitUntilSent(int fd, const QDeadlineTimer &deadline)
{
    int queued = 0;
    while (retryingIoctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
        if (deadline.hasExpired())
            return queued;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

} // namespace

QString DevicePath(const QString &portName)
{
    if (portName.contains(u'/'))
        return portName;
    return QStringLiteral("/dev/") + portName;
}

int Open(const QString &portName, int &fd)
{
    fd = -1;
    if (portName.isEmpty())
        return ENOENT; // an empty name names no device
    const QByteArray path = QFile::encodeName(DevicePath(portName));
    const int d = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (d < 0)
        return errno;

    int err = 0;
    termios2 probe;
    if (::ioctl(d, TCGETS2, &probe) < 0)
        err = errno == EINVAL ? ENOTTY : errno;
    // flock also stops root, whom TIOCEXCL lets through, and goes with the descriptor.
    else if (::flock(d, LOCK_EX | LOCK_NB) < 0)
        err = errno == EWOULDBLOCK ? EBUSY : errno;
    else if (::ioctl(d, TIOCEXCL) < 0)
        err = errno;
    if (err != 0) {
        ::close(d);
        return err;
    }
    fd = d;
    return 0;
}

int GetLine(int fd, KernelTermios &t)
{
    return retryingIoctl(fd, TCGETS2, &t);
}

int SetLine(int fd, const KernelTermios &t)
{
    KernelTermios asked = t;
    if (const int err = retryingIoctl(fd, TCSETS2, &asked))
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
    int err = on ? retryingIoctl(fd, TIOCMBIS, &on) : 0;
    if (err == 0 && off)
        err = retryingIoctl(fd, TIOCMBIC, &off);
    return noModemLines(err) ? 0 : err;
}

int ReadModemLines(int fd, int &lines)
{
    lines = 0;
    const int err = retryingIoctl(fd, TIOCMGET, &lines);
    return noModemLines(err) ? 0 : err;
}

int Write(int fd, const char *data, qsizetype size, int timeoutMs, qsizetype &written)
{
    written = 0;
    QDeadlineTimer deadline(timeoutMs);
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, static_cast<size_t>(size - written));
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return errno;

        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            return 0;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(remaining));
        if (ready < 0 && errno != EINTR)
            return errno;
        if (ready > 0 && !(p.revents & POLLOUT) && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return p.revents & POLLNVAL ? EBADF : EIO;
    }
    // A UART driver takes bytes into its queue even while flow control holds the line:
    // they count as written once they have left it.
    written -= std::min<qsizetype>(written, waitUntilSent(fd, deadline));
    return 0;
}

int ReadAvailable(int fd, QByteArray &into, bool &hungUp)
{
    hungUp = false;
    char buffer[4096];
    // At most this much a call, so a node that never pauses cannot hold the event loop;
    // what is left makes the descriptor readable again at once.
    constexpr qsizetype MaxPerCall = 64 * 1024;
    while (into.size() < MaxPerCall) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return errno;
        break; // nothing more for now: a raw line without VMIN reads 0 bytes, not EAGAIN
    }
    if (into.size() >= MaxPerCall)
        return 0;
    // Whether the other end is gone shows only here, since an empty read says nothing.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        hungUp = true;
    return 0;
}

int DrainAndFlush(int fd, int timeoutMs)
{
    // Bytes a write handed over may still be on their way; discarding them would cut the
    // last command short on the wire. Output is discarded only when some is still held:
    // on a pseudo-terminal that would discard what the far end has not read yet.
    const int held = waitUntilSent(fd, QDeadlineTimer(timeoutMs));
    return retryingIoctl(fd, TCFLSH, reinterpret_cast<void *>(held > 0 ? TCIOFLUSH : TCIFLUSH));
}

void Close(int fd)
{
    ::close(fd); // releases the lock and TIOCEXCL with it
}

} // namespace SerialDevice
