/*
 * Reads the port, cuts the bytes into pieces with the splitter, prints one report for each piece
 * and writes the reply to good commands. CatchStopSignals() comes before run(), which needs the
 * mask it returns. The signal handler only stores a number, and run() looks at it after each wait.
 * A failed write to stdout travels back as false from handle() through receive() to run(). Each
 * way out of run() goes through end(), which reports an unfinished line before it tells the
 * reason.
 */
#include "NodeLoop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace NodeSim {

using namespace WireReader;

namespace {

constexpr int Stops[] = {SIGINT, SIGTERM, SIGHUP};

// 0 means no stop so far, as signal numbers start at 1. The type is one the language lets a
// handler write while other code reads it.
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signo)
{
    stopSignal = signo;
}

std::string signalName(int signo)
{
    switch (signo) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    }
    return "signal " + std::to_string(signo);
}

std::string hex(uint32_t value)
{
    // 32 bits take at most eight digits, and the ninth place is for the closing null.
    char text[9];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

std::string hexBytes(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // A plain char can be negative: 0xC8 would be -56 and index before the table. As unsigned
        // it is 200, giving digits 12 and 8, "C8".
        const auto b = static_cast<unsigned char>(c);
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The one line printed for a received piece, without line end:
//   node 10: LED brightness (B) = 200 (0xC8)
//   rejected: 31 30 20 62 20 43 38 20 0D 0A (unknown command code at offset 3)
std::string ReceivedReport(const LineSplitter::Piece &piece, const ParsedLine &parsed)
{
    if (parsed.ok()) {
        const NodeCommand &c = parsed.command;
        return "node " + hex(c.address) + ": " + std::string(c.name) + " (" + c.code
               + ") = " + std::to_string(c.signedValue()) + " (0x" + hex(c.value) + ")";
    }
    // The raw bytes go out in hexadecimal, so control bytes such as CR and LF stay visible and
    // cannot break the one-line report.
    std::string text = "rejected: " + hexBytes(piece.bytes);
    if (piece.kind == LineSplitter::Kind::TooLong)
        return text + " ... (" + std::string(FaultText(parsed.fault)) + ": no LF within "
               + std::to_string(MaxLineLength) + " bytes; the rest up to the next LF is dropped)";
    return text + " (" + std::string(FaultText(parsed.fault)) + " at offset " + std::to_string(parsed.offset) + ")";
}

} // namespace

sigset_t CatchStopSignals()
{
    sigset_t stops;
    sigemptyset(&stops);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signo : Stops) {
        sigaddset(&stops, signo);
        ::sigaction(signo, &action, nullptr);
    }
    // Receives the mask that held before the block. The stops are then taken out of it, so they
    // get through in ppoll even if the process was started with them blocked.
    sigset_t waiting;
    ::sigprocmask(SIG_BLOCK, &stops, &waiting);
    for (const int signo : Stops)
        sigdelset(&waiting, signo);
    std::signal(SIGPIPE, SIG_IGN);
    return waiting;
}

// Keeps a reference to the options and a plain descriptor number: the caller must keep both the
// options and the port alive until run() returns. Only the held slave is owned here.
NodeLoop::NodeLoop(const SimOptions &options, int port, UniqueFd heldSlave)
    : m_options(options), m_port(port), m_heldSlave(std::move(heldSlave))
{
}

int NodeLoop::run(const sigset_t &waitMask)
{
    char buffer[4096];
    for (;;) {
        pollfd p{m_port, POLLIN, 0};
        // No timeout. The mask is swapped in as part of the wait itself, so a stop that arrived
        // while blocked still ends a wait that would otherwise sleep on.
        const int ready = ::ppoll(&p, 1, nullptr, &waitMask);
        // Comes before the look at `ready`: a wait cut short by a stop gives -1 with EINTR, which
        // below would only start another wait.
        if (stopSignal != 0) {
            if (!takeWhatHasCome())
                return end(Failed, "cannot write the output");
            return end(CleanEnd, "stopped by " + signalName(stopSignal));
        }
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return end(Failed, std::string("cannot wait for input: ") + std::strerror(errno));
        }

        // Input goes before hang-up, as both can be flagged together when the other end wrote and
        // then closed. Its last bytes are read first, and a later round finds the close.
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
        // An empty device means the pseudo-terminal, where a close by the tool is a normal end
        // with status 0. A serial device that goes away is a failure with status 1.
        if (m_options.device.empty())
            return end(CleanEnd, "the other end closed the port");
        return end(Failed, m_options.device + ": the device is gone");
    }
}

bool NodeLoop::receive(std::string_view bytes)
{
    // One read can complete several lines or none, since the splitter keeps a started line for the
    // next call.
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
    // At most 16 * 4096 = 65536 bytes. The port must be non-blocking: an empty one then gives -1
    // and ends the loop, where a blocking read would hang with the stop signals blocked.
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
    // The report goes first, so no reply is sent for a command whose report could not be written.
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
    // errno is turned into text before Tell() makes calls that could change it. A short write sets
    // no errno, hence the fixed words.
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

} // namespace NodeSim
