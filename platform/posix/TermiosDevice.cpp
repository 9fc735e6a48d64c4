#include "TermiosDevice.h"

#include <cerrno>

// What POSIX has no counterpart for is kept as configured and not applied (TComPort lists
// what no platform applies): TxContinueOnXoff, since Linux never stops sending after it has
// sent XOFF.

int TermiosDevice::Open(const std::string &portName)
{
    return Termios::Open(portName, m_fd, m_before);
}

std::string TermiosDevice::Identity() const
{
    return Termios::Identity(m_fd);
}

int TermiosDevice::ApplyLine(const TComSettings &settings)
{
    LineSettings::KernelTermios line;
    int err = Termios::GetLine(m_fd, line);
    if (err != 0)
        return err;
    const LineSettings::KernelTermios before = line;
    err = LineSettings::BuildTermios(settings, line);
    if (err == 0)
        err = Termios::SetLine(m_fd, line);
    // A driver that dropped one setting may have taken the others: the port goes on with
    // the line it had, not with half of the new one.
    if (err != 0)
        Termios::SetLine(m_fd, before);
    const LineSettings::ModemLines lines = LineSettings::ModemLinesFor(settings.FlowControl);
    if (err == 0)
        err = Termios::SetModemLines(m_fd, lines.dtr, lines.rts);
    return err;
}

int TermiosDevice::ReadModemStatus()
{
    int lines = 0;
    return Termios::ReadModemLines(m_fd, lines);
}

int TermiosDevice::Write(const char *data, std::size_t size, Clock::time_point deadline, std::size_t &handed)
{
    return Termios::Write(m_fd, data, size, deadline, handed);
}

void TermiosDevice::WriteWentWhole()
{
    Termios::LineWentWhole(m_fd);
}

int TermiosDevice::Queued(std::size_t &queued)
{
    int waiting = 0;
    const int err = m_queue->Queued(m_fd, waiting);
    queued = waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
    return err;
}

int TermiosDevice::DiscardOutput()
{
    return m_queue->Discard(m_fd);
}

int TermiosDevice::DiscardInput()
{
    return Termios::DiscardInput(m_fd);
}

int TermiosDevice::ReadArrived(std::string &into, bool &lost)
{
    return Termios::ReadAvailable(m_fd, into, lost);
}

void TermiosDevice::Close()
{
    if (m_fd < 0)
        return;
    Termios::Close(m_fd, m_before);
    m_fd = -1;
}

void TermiosDevice::SetDriverQueue(DriverQueue *queue)
{
    m_queue = queue ? queue : &KernelDriverQueue();
}
