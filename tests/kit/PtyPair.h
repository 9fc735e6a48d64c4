#pragma once

#include <string>
#include <string_view>

// A real pseudo-terminal pair standing in for a serial line: the program under test opens
// the slave by its path, the test or probe plays the node at the master. Raw at the slave,
// so the master sees exactly the bytes written. Neither end is inherited by children.
class PtyPair
{
public:
    PtyPair(); // throws std::runtime_error when no pseudo-terminal can be had
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    const std::string &slavePath() const { return m_slavePath; }
    int slaveFd() const { return m_slave; }
    int masterFd() const { return m_master; }

    // Reads at the master until `count` bytes have come or `timeoutMs` has passed.
    std::string read(std::size_t count, int timeoutMs = 2000);
    // Everything that arrives until the master has been quiet for `quietMs`.
    std::string readAll(int quietMs = 50);
    // Writes all of `bytes` at the master, as the node would; throws when it cannot.
    void write(std::string_view bytes);

    // The node goes away: the slave's reader sees end-of-file and its writes fail.
    void closeMaster();

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

// Reads from any descriptor until `count` bytes have come, `timeoutMs` has passed, or it
// reads end-of-file or fails.
std::string ReadWithin(int fd, std::size_t count, int timeoutMs);

// Writes all of `bytes` to a descriptor, waiting while it is full; throws std::runtime_error
// when it fails.
void WriteAll(int fd, std::string_view bytes);
