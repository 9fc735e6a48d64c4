// orvane-send --wait and --log run as a program, on real pseudo-terminals behind a link as
// orvane-node-sim --link makes one: the port waited for before the first line, lost and
// back during a script, the wait running out, and the record of what was sent.
#include "ChildProcess.h"
#include "ConfigHome.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

namespace {

const std::string SendPath = ORVANE_SEND_PATH;

// A device that comes and goes under a link, as an adapter under its by-id name.
class LinkedDevice
{
public:
    LinkedDevice() : m_link(m_folder.filePath("node")) {}

    const std::string &link() const { return m_link; }
    PtyPair &plug()
    {
        m_pty = std::make_unique<PtyPair>();
        EXPECT_EQ(::symlink(m_pty->slavePath().c_str(), m_link.c_str()), 0);
        return *m_pty;
    }
    void unplug()
    {
        m_pty->closeMaster();
        ::unlink(m_link.c_str());
    }

private:
    TempFolder m_folder;
    std::string m_link;
    std::unique_ptr<PtyPair> m_pty;
};

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(SendWait, ThePortIsWaitedForBeforeTheFirstLineUntilTheWaitRunsOut)
{
    TempConfigHome home;
    LinkedDevice device;
    {
        ChildProcess send(SendPath, {"--port", device.link(), "--wait", "10", "10", "B", "200"});
        sleepMs(300);
        EXPECT_EQ(send.exitStatus(0), -1) << "still waiting: " << send.err();
        PtyPair &pty = device.plug();
        EXPECT_EQ(pty.read(10, 5000), "10 B C8 \r\n");
        EXPECT_EQ(send.exitStatus(5000), 0);
        EXPECT_EQ(send.err(), "orvane-send: waiting up to 10 s for " + device.link() + " to appear\n");
    }
    const std::string absent = device.link() + "-absent";
    const auto start = std::chrono::steady_clock::now();
    const ChildRun run = RunChild(SendPath, {"--port", absent, "--wait", "1"}, "10 B 1\n");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "orvane-send: waiting up to 1 s for " + absent + " to appear\n"
                       "Error: Unable to open com port (win error code: 2)\n"
                       "orvane-send: " + absent + " did not appear within 1 s\n");
    EXPECT_GE(took, std::chrono::milliseconds(950));
    EXPECT_LT(took, std::chrono::milliseconds(3000));
}

TEST(SendWait, ADeviceLostMidScriptIsWaitedForAndTheScriptGoesOnOnceItIsBack)
{
    TempConfigHome home;
    LinkedDevice device;
    PtyPair &first = device.plug();
    ChildProcess send(SendPath, {"--port", device.link(), "--wait", "10", "--log"});
    send.writeInput("10 B 1\n");
    EXPECT_EQ(first.read(9), "10 B 1 \r\n");
    device.unplug();
    send.writeInput("10 B 2\n");
    sleepMs(300);
    PtyPair &back = device.plug();
    send.writeInput("10 B 3\n");
    send.closeInput();
    EXPECT_EQ(back.read(18, 5000), "10 B 2 \r\n10 B 3 \r\n") << "the line that found the device gone goes once it is back";
    EXPECT_EQ(send.exitStatus(5000), 0);
    EXPECT_EQ(send.err(), "orvane-send: waiting up to 10 s for " + device.link() + " to come back\n"
                          "orvane-send: " + device.link() + " is back\n");
    // One record a command sent: the local time to the millisecond with its offset, the port,
    // the line without its line end.
    const std::regex record("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d " + device.link()
                            + " 10 B (\\d)");
    std::vector<std::string> values;
    std::istringstream lines(send.out());
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, record)) << line;
        values.push_back(m.size() > 1 ? m[1].str() : line);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"1", "2", "3"})) << send.out();
}

TEST(SendWait, TheWaitForALostDeviceRunsOutWithItsOwnStatusAndTheRestUnsent)
{
    TempConfigHome home;
    LinkedDevice device;
    PtyPair &first = device.plug();
    ChildProcess send(SendPath, {"--port", device.link(), "--wait", "1"});
    send.writeInput("10 B 1\n");
    EXPECT_EQ(first.read(9), "10 B 1 \r\n");
    device.unplug();
    send.writeInput("10 B 2\n10 B 3\n");
    send.closeInput();
    EXPECT_EQ(send.exitStatus(5000), 3);
    EXPECT_EQ(send.err(), "orvane-send: waiting up to 1 s for " + device.link() + " to come back\n"
                          "line 2: Error: Device lost, port closed\n"
                          "orvane-send: " + device.link() + " did not come back within 1 s\n");
}

// The offset is the local zone's, to the minute; a failure is never recorded as sent.
TEST(SendLog, EachCommandSentIsRecordedInLocalTimeAndAFailureIsNot)
{
    TempConfigHome home;
    PtyPair pty;
    ::setenv("TZ", "XST-05:30", 1); // five and a half hours east of UTC, for the child
    const ChildRun run = RunChild(SendPath, {"--port", pty.slavePath(), "--log"}, "1f LED brightness $c8\n10 B x\n");
    ::unsetenv("TZ");
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(std::regex_match(run.out, std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\+05:30 "
                                                     + pty.slavePath() + " 1F B C8\n")))
        << run.out;
    EXPECT_EQ(run.err, "line 2: Error: 'x' is not a valid integer value\n");
}

} // namespace
