#include "InputLines.h"

#include <unistd.h>

#include <cerrno>

namespace Send {

InputLines::InputLines(int fd, StopSignals &stopSignals) : m_fd(fd), m_stopSignals(stopSignals) {}

InputLines::Chunk InputLines::readChunk(std::string &chunk, int &error)
{
    for (;;) {
        if (m_stopSignals.wait(m_fd, -1) == StopSignals::Wait::Stopped)
            return Chunk::Stopped;
        char bytes[4096];
        const ssize_t n = ::read(m_fd, bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0) {
            error = errno;
            return Chunk::Failed;
        }
        if (n == 0)
            return Chunk::End;
        chunk.append(bytes, static_cast<std::size_t>(n));
        return Chunk::Read;
    }
}

} // namespace Send
