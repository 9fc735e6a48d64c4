// What the caller hands orvane-send and the simulated node bends nothing on the wire:
// standard descriptors left closed, a signal left ignored, a script saved with a byte
// order mark.
#include "ChildProcess.h"

#include "ConfigHome.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

const std::string SendPath = ORVANE_SEND_PATH;
const std::string NodeSimPath = ORVANE_NODE_SIM_PATH;

// The program run by a shell with one redirection first, as a user would type it.
ChildRun runFromShell(const std::string &redirection, const std::string &program, std::vector<std::string> args,
                      std::string_view input = {})
{
    args.insert(args.begin(), {"-c", "exec \"$0\" \"$@\" " + redirection, program});
    return RunChild("/bin/sh", args, input, 15000);
}

TEST(ClosedDescriptors, OrvaneSendSendsTheScriptsLinesAndNothingElse)
{
    TempConfigHome home;
    const struct {
        const char *redirection;
        std::vector<std::string> args;
        const char *input;
        int status;
        std::string sent;
    } cases[] = {
        // Its errors went onto the wire: the node received "line 2: Error: ...".
        {"2>&-", {"--keep-going"}, "10 B 1\nbad line\n10 B 2\n", 2, "10 B 1 \r\n10 B 2 \r\n"},
        // The script was read from the node: with no input there is no script.
        {"<&-", {}, "", 0, ""},
        {"<&-", {"10", "B", "3"}, "", 0, "10 B 3 \r\n"},
        {">&-", {}, "10 B 4\n", 0, "10 B 4 \r\n"},
        {">&- 2>&-", {"--keep-going"}, "10 B 5\nbad line\n", 2, "10 B 5 \r\n"},
    };
    for (const auto &c : cases) {
        PtyPair pty;
        std::vector<std::string> args = {"--port", pty.slavePath()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ChildRun run = runFromShell(c.redirection, SendPath, args, c.input);
        EXPECT_EQ(run.status, c.status) << c.redirection << ": " << run.err;
        EXPECT_EQ(pty.readAll(100), c.sent) << c.redirection;
    }
}

// The node's words went to the master when a standard descriptor was the pseudo-terminal:
// the tool's end of the line received them.
TEST(ClosedDescriptors, TheSimulatedNodeSendsTheToolNothingOfItsOwn)
{
    for (const char *redirection : {"<&-", ">&-", "2>&-", "<&- >&- 2>&-"}) {
        const std::string link = "/tmp/orvane-caller-test-" + std::to_string(::getpid());
        ChildProcess sim("/bin/sh", {"-c", std::string("exec \"$0\" \"$@\" ") + redirection, NodeSimPath, "--link", link});
        struct stat st;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::stat(link.c_str(), &st) != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int tool = ::open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(tool, 0) << redirection << ": " << sim.err();
        EXPECT_EQ(ReadWithin(tool, 1, 300), "") << redirection << ": the node says nothing unasked";
        WriteAll(tool, "10 B C8 \r\n");
        EXPECT_EQ(ReadWithin(tool, 1, 200), "") << redirection;
        ::close(tool);
        // A linked node stays for the tool's next open: it is ended as the user ends it.
        sim.signal(SIGTERM);
        EXPECT_EQ(sim.exitStatus(5000), 0) << redirection << ": " << sim.err();
    }
}

// nohup and a shell's & leave SIGHUP or SIGINT ignored for the program they start; it
// stays so, and the script goes on.
TEST(IgnoredSignals, StayIgnored)
{
    TempConfigHome home;
    for (const int signo : {SIGHUP, SIGINT}) {
        PtyPair pty;
        ChildProcess tool("/bin/sh", {"-c", "trap '' " + std::to_string(signo) + "; exec \"$0\" \"$@\"", SendPath,
                                      "--port", pty.slavePath()});
        tool.writeInput("10 B 1\n");
        EXPECT_EQ(pty.read(9, 5000), "10 B 1 \r\n");
        tool.signal(signo);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        tool.writeInput("10 B 2\n");
        tool.closeInput();
        EXPECT_EQ(tool.exitStatus(5000), 0) << signo << ": " << tool.err();
        EXPECT_EQ(tool.err(), "");
        EXPECT_EQ(pty.readAll(100), "10 B 2 \r\n");
    }
    // nohup itself.
    PtyPair pty;
    ChildProcess tool("/usr/bin/nohup", {SendPath, "--port", pty.slavePath()});
    tool.writeInput("10 B 3\n");
    EXPECT_EQ(pty.read(9, 5000), "10 B 3 \r\n");
    tool.signal(SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    tool.closeInput();
    EXPECT_EQ(tool.exitStatus(5000), 0) << tool.err();
}

TEST(ByteOrderMark, OneAtTheStartOfTheScriptIsSkipped)
{
    TempConfigHome home;
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        std::vector<std::string> pieces; // written apart, as a slow producer hands them over
        int status;
        std::string sent;
        std::string errors;
    } cases[] = {
        {{mark + "10 B 1\n10 B 2\n"}, 0, "10 B 1 \r\n10 B 2 \r\n", ""},
        {{"\xEF", "\xBB", "\xBF" "10 B 1\n"}, 0, "10 B 1 \r\n", ""},
        {{mark}, 0, "", ""},
        {{mark + "# saved by Notepad\r\n10 B 1\r\n"}, 0, "10 B 1 \r\n", ""},
        // One only, and only at the start: anywhere else it is a byte of the line.
        {{mark + mark + "10 B 1\n"}, 2, "", "line 1: Error: '\xEF\xBB\xBF" "10' is not a valid node address\n"},
        {{"10 B 1\n" + mark + "10 B 2\n"}, 2, "10 B 1 \r\n", "line 2: Error: '\xEF\xBB\xBF" "10' is not a valid node address\n"},
    };
    for (const auto &c : cases) {
        PtyPair pty;
        ChildProcess tool(SendPath, {"--port", pty.slavePath()});
        for (const std::string &piece : c.pieces) {
            tool.writeInput(piece);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        tool.closeInput();
        EXPECT_EQ(tool.exitStatus(5000), c.status) << c.pieces[0];
        EXPECT_EQ(tool.err(), c.errors) << c.pieces[0];
        EXPECT_EQ(pty.readAll(100), c.sent) << c.pieces[0];
    }
}

} // namespace
