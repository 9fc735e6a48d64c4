#include "InputLines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Send {

InputLines::InputLines(int fd, StopSignals &stopSignals) : m_fd(fd), m_stopSignals(stopSignals) {}

bool InputLines::takeLine(std::string &line, bool &tooLong, bool &unterminated)
{
    std::size_t end = m_buffer.find('\n');
    if (end == std::string::npos && !m_atEnd && !m_skippingLongLine && m_buffer.size() > MaxLineBytes) {
        // Keep reading, but not keeping: the rest of this line goes unread into nothing.
        m_skippingLongLine = true;
        m_buffer.clear();
        return false;
    }
    if (end == std::string::npos && !(m_atEnd && (!m_buffer.empty() || m_skippingLongLine)))
        return false;
    unterminated = end == std::string::npos;
    if (unterminated)
        end = m_buffer.size(); // a last line without its LF

    std::string bytes = m_buffer.substr(0, end);
    m_buffer.erase(0, std::min(end + 1, m_buffer.size()));
    tooLong = m_skippingLongLine || bytes.size() > MaxLineBytes;
    m_skippingLongLine = false;
    if (bytes.ends_with('\r'))
        bytes.pop_back();
    line = tooLong ? std::string() : std::move(bytes);
    ++m_lineNumber;
    return true;
}

InputLines::Next InputLines::next(std::string &line)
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
            m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

} // namespace Send
