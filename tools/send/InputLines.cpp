#include "InputLines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Send {

InputLines::InputLines(int fd, StopSignals &stopSignals) : m_fd(fd), m_stopSignals(stopSignals) {}

bool InputLines::takeLine(QString &line, bool &tooLong, bool &unterminated)
{
    qsizetype end = m_buffer.indexOf('\n');
    if (end < 0 && !m_atEnd && !m_skippingLongLine && m_buffer.size() > MaxLineBytes) {
        // Keep reading, but not keeping: the rest of this line goes unread into nothing.
        m_skippingLongLine = true;
        m_buffer.clear();
        return false;
    }
    if (end < 0 && !(m_atEnd && (!m_buffer.isEmpty() || m_skippingLongLine)))
        return false;
    unterminated = end < 0;
    if (unterminated)
        end = m_buffer.size(); // a last line without its LF

    QByteArray bytes = m_buffer.left(end);
    m_buffer.remove(0, std::min(end + 1, m_buffer.size()));
    tooLong = m_skippingLongLine || bytes.size() > MaxLineBytes;
    m_skippingLongLine = false;
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    line = tooLong ? QString() : QString::fromUtf8(bytes);
    ++m_lineNumber;
    return true;
}

InputLines::Next InputLines::next(QString &line)
{
    for (;;) {
        bool tooLong = false;
        bool unterminated = false;
        if (takeLine(line, tooLong, unterminated))
            return tooLong ? Next::TooLong : unterminated ? Next::Unterminated : Next::Line;
        if (m_atEnd)
            return Next::End;
        if (m_stopSignals.wait(m_fd, -1) == StopSignals::Wait::Stopped)
            return Next::Stopped;
        char chunk[4096];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0) {
            m_error = errno;
            return Next::ReadError;
        }
        if (n == 0)
            m_atEnd = true;
        else if (!m_skippingLongLine || std::memchr(chunk, '\n', static_cast<size_t>(n)))
            m_buffer.append(chunk, n);
    }
}

} // namespace Send
