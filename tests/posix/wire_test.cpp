// What the node receives when writes are cut short: every line reported sent arrives whole
// and alone, and a line reported as not sent never arrives, whether the node stopped
// reading, held the line with XOFF, or a driver queue held the tail when the write timed
// out. The node's end parses as strictly as the simulator does.
#include "ConfigHome.h"
#include "DriverQueue.h"
#include "LineSplitter.h"
#include "PosixComPort.h"
#include "PtyPair.h"
#include "SettingsRecord.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace WireReader;

namespace {

// The node's end of the kit's pseudo-terminal, read by a thread of its own and cut into
// lines as a node does. It can stop reading, as a node whose input is full, after a given
// number of bytes. It can also stand in for a UART's driver queue, which a pseudo-terminal lacks:
// what the tool wrote and the node has not read counts as queued, and a discard throws
// that away unread.
class StrictNode : public DriverQueue
{
public:
    static constexpr long long Unlimited = 1LL << 40;

    StrictNode() : m_master(m_pty.masterFd())
    {
        m_reader = std::thread([this] { readUntilStopped(); });
    }

    ~StrictNode() override
    {
        m_ending = true;
        if (m_reader.joinable())
            m_reader.join();
    }

    // The node goes, as an adapter pulled: the tool's end finds its device gone.
    void hangUp()
    {
        m_ending = true;
        m_reader.join();
        m_pty.closeMaster();
    }

    std::string slavePath() const { return m_pty.slavePath(); }

    // Reads at most this many more bytes, then stops until told again.
    void readOnly(long long bytes)
    {
        std::lock_guard lock(m_mutex);
        m_budget = bytes;
    }
    void readAll() { readOnly(Unlimited); }

    // The node's own bytes to the tool (XOFF, XON).
    void send(const char *bytes)
    {
        const auto size = static_cast<ssize_t>(std::strlen(bytes));
        ASSERT_EQ(::write(m_master, bytes, static_cast<size_t>(size)), size);
    }

    // Waits until the node has read everything there is and a little more time has passed.
    void settle()
    {
        for (int quiet = 0; quiet < 20; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
            int unread = 0;
            ::ioctl(m_master, FIONREAD, &unread);
            quiet = unread == 0 ? quiet + 1 : 0;
        }
    }

    std::vector<std::string> accepted()
    {
        std::lock_guard lock(m_mutex);
        return m_accepted;
    }
    std::vector<std::string> rejected()
    {
        std::lock_guard lock(m_mutex);
        return m_rejected;
    }

    // A pseudo-terminal hands written bytes on to the master a moment later; a driver's
    // queue holds them at once, so the moment is waited for.
    int Queued(int, int &queued) override
    {
        queued = 0;
        pollfd p{m_master, POLLIN, 0};
        ::poll(&p, 1, 5);
        return ::ioctl(m_master, FIONREAD, &queued) == 0 ? 0 : errno;
    }

    int Discard(int) override
    {
        std::lock_guard lock(m_mutex);
        char dropped[4096];
        while (::read(m_master, dropped, sizeof dropped) > 0) {
        }
        return 0;
    }

private:
    void readUntilStopped()
    {
        while (!m_ending) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0)
                continue;
            std::lock_guard lock(m_mutex);
            if (m_budget <= 0)
                continue;
            char bytes[4096];
            const ssize_t n = ::read(m_master, bytes, static_cast<size_t>(std::min<long long>(m_budget, sizeof bytes)));
            if (n <= 0)
                continue;
            m_budget -= n;
            for (const LineSplitter::Piece &piece : m_splitter.feed(std::string_view(bytes, static_cast<size_t>(n))))
                (ParsePiece(piece).ok() ? m_accepted : m_rejected).push_back(piece.bytes);
        }
    }

    PtyPair m_pty;  // its slave held open, as a node's side keeps the line
    int m_master;   // read here alone, never through the pair's own reads
    std::thread m_reader;
    std::atomic<bool> m_ending = false;
    std::mutex m_mutex;
    long long m_budget = Unlimited;
    LineSplitter m_splitter;
    std::vector<std::string> m_accepted;
    std::vector<std::string> m_rejected;
};

std::string lineFor(int value)
{
    char line[32];
    std::snprintf(line, sizeof line, "10 P %X \r\n", value);
    return line;
}

struct Outcome {
    std::vector<std::string> sent;    // reported sent, in order
    std::vector<std::string> notSent; // reported as not sent
    std::vector<std::string> errors;
};

// Writes the line and notes what the port reported.
void send(TComPort &port, int value, Outcome &outcome)
{
    const std::string line = lineFor(value);
    try {
        port.WriteCommandLine(line);
        outcome.sent.push_back(line);
    } catch (const EComPort &e) {
        outcome.notSent.push_back(line);
        outcome.errors.push_back(e.message());
    }
}

enum class Hold { ReaderStoppedUntilFull, Xoff, QueueHoldsAll, QueueHoldsTail };

TEST(Wire, EveryLineReportedSentArrivesWholeAndAloneAndNoOtherEver)
{
    const struct {
        const char *what;
        Hold hold;
        const char *firstError; // nullptr: any short count
    } cases[] = {
        {"a reader stopped until the pty is full, then drained", Hold::ReaderStoppedUntilFull, nullptr},
        {"XOFF held, then XON", Hold::Xoff, "Write timed out (0 of 9 bytes written)"},
        {"the driver queue holds the whole line, then drains", Hold::QueueHoldsAll,
         "Write timed out (0 of 9 bytes written)"},
        {"the driver queue holds the line's tail, then drains", Hold::QueueHoldsTail,
         "Write timed out (5 of 9 bytes written)"},
    };
    for (const auto &c : cases) {
        StrictNode node;
        PosixComPort port;
        TComSettings s;
        s.Port = node.slavePath();
        s.BaudRate = br9600;
        s.Timeouts.WriteTotalConstant = 100;
        s.Timeouts.WriteTotalMultiplier = 0;
        if (c.hold == Hold::Xoff)
            Settings::ApplyFlowControl(fcSoftware, s.FlowControl);
        port.SetSettings(s);
        if (c.hold == Hold::QueueHoldsAll || c.hold == Hold::QueueHoldsTail)
            port.Device().SetDriverQueue(&node);
        port.Open();

        Outcome outcome;
        int value = 1;
        send(port, value++, outcome); // a line before the trouble
        node.settle();
        switch (c.hold) {
        case Hold::ReaderStoppedUntilFull:
            node.readOnly(0);
            while (outcome.notSent.empty() && value < 100000)
                send(port, value++, outcome);
            break;
        case Hold::Xoff:
            node.send("\x13");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            send(port, value++, outcome);
            break;
        case Hold::QueueHoldsAll:
            node.readOnly(0);
            send(port, value++, outcome);
            break;
        case Hold::QueueHoldsTail:
            node.readOnly(5);
            send(port, value++, outcome);
            break;
        }
        ASSERT_EQ(outcome.notSent.size(), 1u) << c.what;
        if (c.firstError) {
            EXPECT_EQ(outcome.errors.empty() ? std::string() : outcome.errors.front(), c.firstError) << c.what;
        }

        if (c.hold == Hold::Xoff)
            node.send("\x11");
        node.readAll();
        node.settle();
        send(port, value++, outcome);
        send(port, value++, outcome);
        node.settle();
        port.Close();
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // anything still on its way would arrive now
        node.settle();

        EXPECT_EQ(outcome.notSent.size(), 1u) << c.what << ": once free, every line goes";
        EXPECT_EQ(node.accepted(), outcome.sent) << c.what;
        for (const std::string &rejected : node.rejected())
            EXPECT_EQ(rejected.find(outcome.notSent.front()), std::string::npos)
                << c.what << ": the line reported not sent arrived";
        // Only a line cut short leaves something for the node to reject.
        EXPECT_LE(node.rejected().size(), 1u) << c.what;
    }
}

// A line cut short on one device is guarded on that device whatever name reaches it, by
// another port as by a new process, and never on another device.
TEST(Wire, TheGuardAfterACutLineIsTheDevicesAndGoesWithNoPortChange)
{
    StrictNode cutOn;
    StrictNode other;
    TempFolder links;
    const std::string byId = links.filePath("usb-Maker_Adapter_0001-if00-port0");
    ASSERT_EQ(::symlink(cutOn.slavePath().c_str(), byId.c_str()), 0);
    const auto settingsFor = [](const std::string &port) {
        TComSettings s;
        s.Port = port;
        s.Timeouts.WriteTotalConstant = 100;
        s.Timeouts.WriteTotalMultiplier = 0;
        return s;
    };

    Outcome outcome;
    PosixComPort port;
    port.SetSettings(settingsFor(cutOn.slavePath()));
    port.Device().SetDriverQueue(&cutOn);
    port.Open();
    cutOn.readOnly(5);
    send(port, 1, outcome);
    ASSERT_EQ(outcome.errors, std::vector<std::string>{"Write timed out (5 of 9 bytes written)"});
    cutOn.readAll();
    port.Device().SetDriverQueue(nullptr);

    // The port changed to another device: its lines go alone, as on any device.
    port.SetSettings(settingsFor(other.slavePath()));
    send(port, 2, outcome);
    send(port, 3, outcome);
    port.Close();
    other.settle();
    EXPECT_EQ(other.accepted(), (std::vector<std::string>{lineFor(2), lineFor(3)}));
    EXPECT_TRUE(other.rejected().empty()) << other.rejected().front();

    // The cut device through its other name, by a port of its own as a new process has.
    PosixComPort next;
    next.SetSettings(settingsFor(byId));
    next.Open();
    send(next, 4, outcome);
    send(next, 5, outcome);
    next.Close();
    cutOn.settle();
    EXPECT_EQ(cutOn.rejected(), std::vector<std::string>{lineFor(1).substr(0, 5) + "!\r\n"});
    EXPECT_EQ(cutOn.accepted(), (std::vector<std::string>{lineFor(4), lineFor(5)}))
        << "the breaker before the first line only";
}

// A line cut short just before its device was lost stays guarded when the same device comes
// back, though it comes back as a new pseudo-terminal with an identity of its own; a port
// opened as usual on that new device starts unguarded, as on any other.
TEST(Wire, TheGuardOfALineCutBeforeALossHoldsWhenTheSameDeviceComesBack)
{
    const auto settingsFor = [](const std::string &port) {
        TComSettings s;
        s.Port = port;
        s.Timeouts.WriteTotalConstant = 100;
        s.Timeouts.WriteTotalMultiplier = 0;
        return s;
    };
    for (const bool returned : {true, false}) {
        SCOPED_TRACE(returned ? "reopened as the same device" : "opened as usual");
        StrictNode lost;
        StrictNode back;
        Outcome outcome;
        PosixComPort port;
        port.SetSettings(settingsFor(lost.slavePath()));
        port.Device().SetDriverQueue(&lost);
        port.Open();
        lost.readOnly(5);
        send(port, 1, outcome);
        ASSERT_EQ(outcome.errors, std::vector<std::string>{"Write timed out (5 of 9 bytes written)"});
        port.Device().SetDriverQueue(nullptr);
        lost.hangUp();
        port.ReadArrived();
        ASSERT_FALSE(port.Connected()) << "the loss closed the port";

        port.SetSettings(settingsFor(back.slavePath()));
        if (returned)
            port.OpenReturned();
        else
            port.Open();
        send(port, 2, outcome);
        send(port, 3, outcome);
        port.Close();
        back.settle();
        EXPECT_EQ(back.accepted(), (std::vector<std::string>{lineFor(2), lineFor(3)}));
        EXPECT_EQ(back.rejected(), returned ? std::vector<std::string>{"!\r\n"} : std::vector<std::string>{})
            << "the guard before the first line after the return alone";
    }
}

} // namespace
