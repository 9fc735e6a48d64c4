#pragma once

#include "SimOptions.h"

#include <unistd.h>

#include <string>
#include <utility>

// The simulator's end of the line: a pseudo-terminal or a serial device, set up with its own
// calls to the kernel rather than the tool's port code, so a fault there shows up between
// the two ends instead of being made on both.
namespace NodeSim {

// A file descriptor closed when it goes.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return m_fd; }

    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// The tool opens the slave by its path; the simulator reads and answers at the master
// (non-blocking). Both are closed on exec.
struct PseudoTerminal {
    UniqueFd master;
    UniqueFd slave;
    std::string slavePath;
};

// Returns 0 or the errno met.
int OpenPseudoTerminal(PseudoTerminal &pty);

// Opens a serial device for this process alone, non-blocking; a name without a slash is
// taken under /dev/. Returns 0 or the errno met: ENOTTY for a file that is no terminal,
// EBUSY when another holds it.
int OpenDevice(const std::string &path, UniqueFd &device);

// Sets fd's line as the options ask, raw bytes both ways, and reads it back. Returns what
// went wrong, or "". A pseudo-terminal keeps no parity and 8 data bits only: for one, what
// it dropped is only told in `note`.
std::string SetUpLine(int fd, const SimOptions &options, bool pseudoTerminal, std::string &note);

// A symbolic link to the pseudo-terminal's slave, so the tool can keep one port name from
// run to run. It goes with the object, unless someone has put another thing in its place.
class SlaveLink
{
public:
    SlaveLink() = default;
    ~SlaveLink();
    SlaveLink(const SlaveLink &) = delete;
    SlaveLink &operator=(const SlaveLink &) = delete;

    // Returns 0 or the errno met. Only a dangling link (left by a run that was killed) is
    // replaced; anything else at the path is EEXIST.
    int create(const std::string &path, const std::string &target);

private:
    std::string m_path;
    std::string m_target;
};

} // namespace NodeSim
