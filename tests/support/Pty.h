#pragma once

#include <QByteArray>
#include <QString>

// A real pseudo-terminal pair: the tool opens the slave by its path, the test plays the
// node at the master. Both ends are closed when it goes.
class Pty
{
public:
    Pty();
    ~Pty();
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    QString slavePath() const { return m_slavePath; }
    int slaveFd() const { return m_slave; }

    // Reads at the master until `count` bytes have come or `timeoutMs` has passed.
    QByteArray read(qsizetype count, int timeoutMs = 2000);
    // Everything that arrives within `quietMs`.
    QByteArray readAll(int quietMs = 50);
    void write(const QByteArray &bytes);

    // The node goes away: the tool's end reads end-of-file and its writes fail.
    void closeMaster();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
