#include "NodeLoop.h"

#include "ReceivedReport.h"
#include "SimOutput.h"
#include "StopSignals.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

NodeLoop::NodeLoop(const SimOptions &options, int port, UniqueFd heldSlave)
    : m_options(options), m_port(port), m_heldSlave(std::move(heldSlave))
{
}

int NodeLoop::run(const sigset_t &waitMask)
{
    char buffer[4096];
    for (;;) {
        pollfd p{m_port, POLLIN, 0};
        const int ready = ::ppoll(&p, 1, nullptr, &waitMask);
        if (StopSignal() != 0) {
            if (!takeWhatHasCome())
                return end(Failed, "cannot write the output");
            return end(CleanEnd, "stopped by " + SignalName(StopSignal()));
        }
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return end(Failed, std::string("cannot wait for input: ") + std::strerror(errno));
        }

        if (p.revents & POLLIN) {
            const ssize_t n = ::read(m_port, buffer, sizeof buffer);
            if (n > 0) {
                if (!m_options.keepOpen)
                    m_heldSlave.reset();
                if (!receive(std::string_view(buffer, static_cast<std::size_t>(n))))
                    return end(Failed, "cannot write the output");
                continue;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            // 0 or an error (EIO at a master whose slaves are all closed): the other end is gone.
        } else if (!(p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            continue;
        }
        if (m_options.device.empty())
            return end(CleanEnd, "the other end closed the port");
        return end(Failed, m_options.device + ": the device is gone");
    }
}

bool NodeLoop::receive(std::string_view bytes)
{
    for (const auto &piece : m_splitter.feed(bytes))
        if (!handle(piece))
            return false;
    return true;
}

// On a stop, what was sent before it is still reported; a bounded amount, as a sender that
// never pauses must not keep the node from ending.
bool NodeLoop::takeWhatHasCome()
{
    char buffer[4096];
    for (int i = 0; i < 16; ++i) {
        const ssize_t n = ::read(m_port, buffer, sizeof buffer);
        if (n <= 0)
            break;
        if (!receive(std::string_view(buffer, static_cast<std::size_t>(n))))
            return false;
    }
    return true;
}

bool NodeLoop::handle(const LineSplitter::Piece &piece)
{
    const ParsedLine parsed = ParsePiece(piece);
    if (!PrintLine(ReceivedReport(piece, parsed)))
        return false;
    if (parsed.ok() && m_options.reply)
        reply();
    return true;
}

// Never waits: a tool that does not read must not stop the node from reading.
void NodeLoop::reply()
{
    const std::string &text = *m_options.reply;
    const ssize_t n = ::write(m_port, text.data(), text.size());
    if (n == static_cast<ssize_t>(text.size()))
        return;
    const std::string why = n < 0 ? std::strerror(errno) : "no room";
    Tell("reply cut short: " + std::to_string(n < 0 ? 0 : n) + " of " + std::to_string(text.size())
         + " bytes sent (" + why + ")");
}

int NodeLoop::end(int status, const std::string &why)
{
    // What came without a line end is reported too.
    if (const auto rest = m_splitter.finish())
        PrintLine(ReceivedReport(*rest, ParsePiece(*rest)));
    Tell(why);
    return status;
}
