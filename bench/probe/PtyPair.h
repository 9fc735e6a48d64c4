#pragma once

#include <string>

// A pseudo-terminal standing in for the serial line: the program under test opens the
// slave by its path, the probe plays the node at the master. Raw at the slave, so the
// master sees exactly the bytes written. Neither end is inherited by children.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    const std::string &slavePath() const { return m_slavePath; }
    int master() const { return m_master; }
    int slave() const { return m_slave; }

    // Reads at the master until `count` bytes have come or `timeoutMs` has passed.
    std::string readMaster(size_t count, int timeoutMs);
    // Whatever arrives at the master until it has been quiet for `quietMs`.
    std::string drainMaster(int quietMs);

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

// Writes all of `bytes` to a descriptor, or throws.
void WriteAll(int fd, const std::string &bytes);
