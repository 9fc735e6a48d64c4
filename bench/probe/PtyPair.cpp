/*
 * Opens a raw pseudo-terminal and moves bytes through it against deadlines. The master is
 * non-blocking, so waiting happens in poll and a read that finds nothing returns to the loop.
 */
#include "PtyPair.h"

#include "Clock.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

PtyPair::PtyPair()
{
    char name[128];
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    termios t;
    tcgetattr(m_slave, &t);
    // Without raw mode the terminal layer would echo input and rewrite line ends.
    cfmakeraw(&t);
    tcsetattr(m_slave, TCSANOW, &t);
    m_slavePath = name;
}

PtyPair::~PtyPair()
{
    close(m_master);
    close(m_slave);
}

std::string PtyPair::readMaster(size_t count, int timeoutMs)
{
    std::string got;
    const int64_t deadline = MonotonicNs() + int64_t(timeoutMs) * 1'000'000;
    while (got.size() < count) {
        const int64_t left = deadline - MonotonicNs();
        if (left <= 0)
            break;
        pollfd p{m_master, POLLIN, 0};
        // Rounded up: with 0.4 ms left, plain division would give a timeout of 0 and spin until
        // the deadline.
        const int ready = poll(&p, 1, int((left + 999'999) / 1'000'000));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[4096];
        // Takes whatever is there, so the result can be longer than `count`.
        const ssize_t n = read(m_master, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, size_t(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return got;
}

std::string PtyPair::drainMaster(int quietMs)
{
    std::string got;
    // Each pass gathers for up to quietMs, or until 65536 bytes; the first pass that brings
    // nothing ends the loop.
    for (std::string more; !(more = readMaster(1 << 16, quietMs)).empty();)
        got += more;
    return got;
}

void WriteAll(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            throw std::runtime_error("write failed");
    }
}
