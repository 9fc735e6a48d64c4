#include "ChunkedLines.h"

#include <algorithm>
#include <string_view>

namespace Send {

// A script saved by Notepad starts with a UTF-8 byte order mark: it is no part of line 1.
bool ChunkedLines::skipByteOrderMark()
{
    constexpr std::string_view Mark = "\xEF\xBB\xBF";
    const std::size_t seen = std::min(m_buffer.size(), Mark.size());
    if (seen < Mark.size() && !m_atEnd && m_buffer.compare(0, seen, Mark.substr(0, seen)) == 0)
        return false; // it may still be one
    if (m_buffer.starts_with(Mark))
        m_buffer.erase(0, Mark.size());
    m_startTaken = true;
    return true;
}

bool ChunkedLines::takeLine(std::string &line, bool &tooLong, bool &unterminated)
{
    if (!m_startTaken && !skipByteOrderMark())
        return false;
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

ChunkedLines::Next ChunkedLines::next(std::string &line)
{
    for (;;) {
        bool tooLong = false;
        bool unterminated = false;
        if (takeLine(line, tooLong, unterminated))
            return tooLong ? Next::TooLong : unterminated ? Next::Unterminated : Next::Line;
        if (m_atEnd)
            return Next::End;
        std::string chunk;
        switch (readChunk(chunk, m_error)) {
        case Chunk::Stopped:
            return Next::Stopped;
        case Chunk::Failed:
            return Next::ReadError;
        case Chunk::End:
            m_atEnd = true;
            break;
        case Chunk::Read:
            if (!m_skippingLongLine || chunk.find('\n') != std::string::npos)
                m_buffer += chunk;
            break;
        }
    }
}

} // namespace Send
