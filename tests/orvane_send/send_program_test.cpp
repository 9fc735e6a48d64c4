// orvane-send run as a program: scripts against real pseudo-terminals and the simulated
// node, what it says when a line or the port fails, dry runs and stop signals.
#include "ChildProcess.h"

#include "CoreSupport.h"
#include "ConfigHome.h"
#include "Files.h"
#include "OrvaneVersion.h"
#include "PosixComPort.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

namespace {

const std::string SendPath = ORVANE_SEND_PATH;

std::vector<std::string> onPort(const PtyPair &pty, std::vector<std::string> args = {})
{
    args.insert(args.begin(), {"--port", pty.slavePath()});
    return args;
}

std::string settingsNaming(const std::string &port)
{
    return "[ComPort]\nPort=" + port
           + "\nBaudRate=9600\nStopBits=1\nDataBits=8\nParity=None\nFlowControl=None\n";
}

// What arrived at the node's end within quietMs of the last byte.
std::string received(PtyPair &pty, int quietMs = 100)
{
    return pty.readAll(quietMs);
}

// Holds the port as another program would (the window, say) while it lives.
struct PortHolder {
    explicit PortHolder(const std::string &path)
    {
        TComSettings s;
        s.Port = path;
        port.SetSettings(s);
        port.Open();
    }
    PosixComPort port;
};

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

termios lineOf(const PtyPair &pty)
{
    termios t{};
    ::tcgetattr(pty.slaveFd(), &t);
    return t;
}

TEST(SendProgram, AScriptArrivesByteExactAndInOrderOnTheStoredPort)
{
    TempConfigHome home;
    PtyPair pty;
    home.writeSettingsFile(settingsNaming(pty.slavePath()));
    const std::string storedBefore = Files::Contents(home.settingsFile());

    // The device's line as another program left it, to be found so again afterwards.
    termios before = lineOf(pty);
    ::cfsetspeed(&before, B1200);
    before.c_iflag |= ICRNL;
    ASSERT_EQ(::tcsetattr(pty.slaveFd(), TCSANOW, &before), 0);
    before = lineOf(pty);

    const std::string script = "# bench check\n"
                               "10 I 1\n"
                               "\n"
                               "0010 Acceleration ratio 4   # written as a caption\r\n"
                               "1f LED brightness $c8\n"
                               "10 M -1\n"
                               "10 l 0\n";
    const ChildRun run = RunChild(SendPath, {}, script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    // Read only now: what the node had not read yet is still there after the tool has gone.
    EXPECT_EQ(received(pty), std::string("10 I 1 \r\n10 A 4 \r\n1F B C8 \r\n10 M FFFFFFFF \r\n10 L 0 \r\n"));

    const termios after = lineOf(pty);
    EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before)) << "the line is put back as it was";
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(OpenError(pty.slavePath()), "") << "the port is released";

    EXPECT_EQ(Files::Contents(home.settingsFile()), storedBefore) << "the settings file is never written";
    EXPECT_EQ(Files::Snapshot(home.path() + "/Tarvelle"), (std::map<std::string, std::string>{{"Orvane.ini", storedBefore}}))
        << "nothing beside it";
}

TEST(SendProgram, TheSimulatedNodeReceivesEachCommand)
{
    TempConfigHome home; // nothing stored: the port comes from the arguments
    ChildProcess sim(ORVANE_NODE_SIM_PATH, {});
    const auto path = sim.outLine();
    ASSERT_TRUE(path.has_value()) << sim.err();

    const ChildRun run = RunChild(SendPath, {"--port", *path}, "10 Initialize motor 1\n10 B 200\n1F M -1000\n10 L 1\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(sim.outLine(), "node 10: Initialize motor (I) = 1 (0x1)");
    EXPECT_EQ(sim.outLine(), "node 10: LED brightness (B) = 200 (0xC8)");
    EXPECT_EQ(sim.outLine(), "node 1F: Position in microsteps (M) = -1000 (0xFFFFFC18)");
    EXPECT_EQ(sim.outLine(), "node 10: Main LED On/Off (L) = 1 (0x1)");
    EXPECT_EQ(sim.exitStatus(5000), 0) << "the node ends once the tool has let the port go: " << sim.err();
}

TEST(SendProgram, ABadLineIsNamedByItsNumberAndStopsTheScriptUnlessKeepGoing)
{
    TempConfigHome home;
    const std::string script = "10 B 1\n10 B 2\n10 B 12x\n10 B 4\n1x B 5\n10 B 6\n";
    const struct {
        std::vector<std::string> args;
        std::string sent;
        std::string errors; // what standard error starts with: the message, then its hint
    } cases[] = {
        {{}, "10 B 1 \r\n10 B 2 \r\n", "line 3: Error: '12x' is not a valid integer value\n"},
        {{"--keep-going"}, "10 B 1 \r\n10 B 2 \r\n10 B 4 \r\n10 B 6 \r\n",
         "line 3: Error: '12x' is not a valid integer value\nline 5: Error: '1x' is not a valid node address\n"},
    };
    for (const auto &c : cases) {
        PtyPair pty;
        const ChildRun run = RunChild(SendPath, onPort(pty, c.args), script);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.errors);
        EXPECT_EQ(received(pty), c.sent);
    }
}

// A producer killed mid-line leaves its last line without a line end: "10 P 12" may be
// the start of "10 P 123", so it is never sent.
TEST(SendProgram, ALastLineWithoutItsLineEndIsNotSent)
{
    TempConfigHome home;
    const struct {
        const char *input;
        std::vector<std::string> args;
        int status;
        std::string sent;
        std::string errors;
    } cases[] = {
        {"10 P 1\n10 P 12", {}, 2, "10 P 1 \r\n", "line 2: no line end: the input may have been cut\n"},
        {"10 P 1\n10 P 12\r", {"--keep-going"}, 2, "10 P 1 \r\n", "line 2: no line end: the input may have been cut\n"},
        {"10 P 12", {}, 2, "", "line 1: no line end: the input may have been cut\n"},
        {"10 P 1\n# the end", {}, 0, "10 P 1 \r\n", ""}, // nothing of a command is lost
        {"10 P 1\n   ", {}, 0, "10 P 1 \r\n", ""},
    };
    for (const auto &c : cases) {
        PtyPair pty;
        const ChildRun run = RunChild(SendPath, onPort(pty, c.args), c.input);
        EXPECT_EQ(run.status, c.status) << c.input;
        EXPECT_EQ(run.err, c.errors) << c.input;
        EXPECT_EQ(received(pty), c.sent) << c.input;
    }
    // A command in the arguments needs no line end.
    PtyPair pty;
    const ChildRun run = RunChild(SendPath, onPort(pty, {"10", "P", "12"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(received(pty), "10 P C \r\n");
}

TEST(SendProgram, APortThatCannotBeOpenedGivesTheWindowsMessageAndHint)
{
    TempConfigHome home;
    PtyPair pty;
    PortHolder holder(pty.slavePath());
    const struct {
        const char *what;
        std::string stored;
        std::vector<std::string> args;
        std::string errors; // what standard error starts with: the message, then its hint
    } cases[] = {
        {"held by another program", {}, onPort(pty),
         "Error: Unable to open com port (win error code: 16)\nIn use by "}, // the hint names the holder
        {"the stored port is missing", settingsNaming("/dev/orvane-no-such-port"), {},
         "Error: Unable to open com port (win error code: 2)\nNo such port: the adapter is not plugged in, or "
         "another port is meant (--port).\n"},
        {"no port stored", {}, {},
         "Error: Unable to open com port (win error code: 2)\nNo port is chosen: give one with --port, or choose one "
         "in the window's Port Settings.\n"},
        {"no terminal", {}, {"--port", "/dev/null"}, "Error: Unable to open com port (win error code: 25)\n"},
        {"unusable settings", "[ComPort]\nBaudRate=Custom\n", onPort(pty), "Error: Failed to load settings\n"},
    };
    for (const auto &c : cases) {
        home.writeSettingsFile(c.stored);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"10", "B", "200"});
        const ChildRun run = RunChild(SendPath, args);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.err.substr(0, c.errors.size()), c.errors) << c.what << ": " << run.err;
    }
    EXPECT_EQ(received(pty), std::string()) << "nothing reached the holder's port";
}

// The upper half of the addresses goes to its own nodes, from the command line as from a
// script, as the window sends them.
TEST(SendProgram, EveryAddressUpToFFFFFFFFReachesItsOwnNode)
{
    TempConfigHome home;
    PtyPair pty;
    for (const char *address : {"FFFFFFFF", "80000000"}) {
        const ChildRun run = RunChild(SendPath, onPort(pty, {address, "P", "0"}));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(received(pty), std::string(address) + " P 0 \r\n");
    }
    const ChildRun run = RunChild(SendPath, onPort(pty), "ffffffff L 1\n80000000 L 0\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(received(pty), std::string("FFFFFFFF L 1 \r\n80000000 L 0 \r\n"));
}

TEST(SendProgram, ADryRunPrintsTheBytesAndOpensNothing)
{
    TempConfigHome home;
    PtyPair pty;
    PortHolder holder(pty.slavePath()); // a run that tried to open would fail with code 16

    ChildRun run = RunChild(SendPath, onPort(pty, {"--dry-run", "--delay", "100000"}), "10 B 200\n# note\n1f M -1\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "10 B C8 \\r\\n\n1F M FFFFFFFF \\r\\n\n");

    run = RunChild(SendPath, {"--dry-run", "10", "Main", "LED", "On/Off", "$1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "10 L 1 \\r\\n\n");

    run = RunChild(SendPath, {"--dry-run", "10", "B", "0x"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "Error: '0x' is not a valid integer value\n");
    EXPECT_EQ(received(pty), std::string());
}

// XOFF from the node holds the tool's writes: a line is then being written for as long
// as the test likes.
TEST(SendProgram, AStopSignalEndsTheScriptAfterTheLineBeingWritten)
{
    TempConfigHome home;
    PtyPair pty;
    ChildProcess tool(SendPath, onPort(pty, {"--flow-control", "software", "--baud", "19200"}));
    ASSERT_TRUE(waitFor([&] { return (lineOf(pty).c_iflag & IXON) != 0; })) << tool.err();
    const termios held = lineOf(pty);
    EXPECT_EQ(::cfgetospeed(&held), speed_t(B19200)) << "--baud overrides the stored rate";

    pty.write("\x13"); // XOFF
    tool.writeInput("10 B 1\n10 B 2\n10 B 3\n");
    ASSERT_TRUE(tool.waitUntilWaitingToWrite()) << tool.err();
    EXPECT_EQ(received(pty, 0), std::string()) << "held by XOFF";
    tool.signal(SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(tool.exitStatus(0), -1) << "the line being written is not given up: " << tool.err();

    pty.write("\x11"); // XON
    EXPECT_EQ(tool.exitStatus(5000), 128 + SIGINT) << tool.err();
    EXPECT_EQ(received(pty), std::string("10 B 1 \r\n")) << "that line whole, and none after it";
    EXPECT_EQ(tool.err(), "orvane-send: stopped by SIGINT; every line sent went whole\n");
}

// Signals that end a program at once, unlike the stop signals, while a line is held by
// XOFF: the device is put back before the program goes, its line as found and the
// exclusive flag off, so a user who is not root can open it at once.
TEST(SendProgram, AnEndingSignalMidScriptLeavesTheDeviceAsItWasFound)
{
    TempConfigHome home;
    for (const int signo : {SIGPIPE, SIGQUIT, SIGUSR1}) {
        PtyPair pty;
        termios before = lineOf(pty);
        ::cfsetspeed(&before, B1200);
        ASSERT_EQ(::tcsetattr(pty.slaveFd(), TCSANOW, &before), 0);
        before = lineOf(pty);

        // No core file from SIGQUIT in the build folder.
        ChildProcess tool("/bin/bash", {"-c", "ulimit -c 0; exec \"$0\" \"$@\"", SendPath, "--port",
                                        pty.slavePath(), "--flow-control", "software"});
        ASSERT_TRUE(waitFor([&] { return (lineOf(pty).c_iflag & IXON) != 0; })) << tool.err();
        int exclusive = 0;
        ASSERT_EQ(::ioctl(pty.slaveFd(), TIOCGEXCL, &exclusive), 0);
        ASSERT_EQ(exclusive, 1) << "held for itself while it runs";
        pty.write("\x13"); // XOFF
        tool.writeInput("10 B 1\n10 B 2\n");
        ASSERT_TRUE(tool.waitUntilWaitingToWrite()) << tool.err();

        tool.signal(signo);
        EXPECT_EQ(tool.exitStatus(5000), 128 + signo) << sigabbrev_np(signo) << ": the signal still ends it";
        const termios after = lineOf(pty);
        EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before)) << sigabbrev_np(signo);
        EXPECT_EQ(after.c_iflag, before.c_iflag) << sigabbrev_np(signo);
        EXPECT_EQ(after.c_cflag, before.c_cflag) << sigabbrev_np(signo);
        EXPECT_EQ(after.c_lflag, before.c_lflag) << sigabbrev_np(signo);
        ASSERT_EQ(::ioctl(pty.slaveFd(), TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 0) << sigabbrev_np(signo) << ": the exclusive flag is off";
        pty.write("\x11"); // XON
        EXPECT_EQ(received(pty), std::string()) << sigabbrev_np(signo) << ": nothing of the held line went later";
    }
}

// Output nobody takes (a pipe whose reader has ended, a full disk) is an error the program
// ends on, with status 1 (2 when a bad line came first), never a death by SIGPIPE.
TEST(SendProgram, OutputThatCannotBeWrittenEndsTheRunAsAFailure)
{
    TempConfigHome home;
    const std::string full = "No space left on device";
    const struct {
        const char *what;
        std::string shell; // $0 is orvane-send
        int status;
        std::string errors;
    } runs[] = {
        {"help", "exec \"$0\" --help >/dev/full", 1, "orvane-send: cannot write the output: " + full + "\n"},
        {"version", "exec \"$0\" --version >/dev/full", 1, "orvane-send: cannot write the output: " + full + "\n"},
        {"a dry run", "printf '10 B 1\\n10 B 2\\n' | \"$0\" --dry-run >/dev/full", 1,
         "orvane-send: cannot write the output: " + full + "\n"},
    };
    for (const auto &r : runs) {
        const ChildRun run = RunChild("/bin/bash", {"-c", r.shell, SendPath});
        EXPECT_EQ(run.status, r.status) << r.what;
        EXPECT_EQ(run.err, r.errors) << r.what;
    }

    // A dry run into a pipe that no one reads any more: the first line is the last.
    ChildProcess dryRun(SendPath, {"--dry-run"});
    dryRun.stopReadingOutput();
    dryRun.writeInput("10 B 1\n10 B 2\n");
    dryRun.closeInput();
    EXPECT_EQ(dryRun.exitStatus(5000), 1);
    EXPECT_EQ(dryRun.err(), "orvane-send: cannot write the output: Broken pipe\n");

    // Errors into a pipe that no one reads: the script ends at the error it could not tell,
    // after the line before it went whole, with the port put back.
    PtyPair pty;
    const termios before = lineOf(pty);
    ChildProcess tool(SendPath, onPort(pty, {"--keep-going"}));
    tool.stopReadingErrors();
    tool.writeInput("10 B 1\n10 B x\n10 B 2\n");
    tool.closeInput();
    EXPECT_EQ(tool.exitStatus(5000), 2) << "the bad line outranks the output";
    EXPECT_EQ(received(pty), std::string("10 B 1 \r\n"));
    EXPECT_EQ(lineOf(pty).c_lflag, before.c_lflag);
    EXPECT_EQ(OpenError(pty.slavePath()), "");
}

TEST(SendProgram, DelayWaitsBetweenLinesAndAStopSignalCutsTheWaitShort)
{
    TempConfigHome home;
    PtyPair pty;
    ChildProcess paced(SendPath, onPort(pty, {"--delay", "400"}));
    paced.writeInput("10 B 1\n10 B 2\n");
    paced.closeInput();
    EXPECT_EQ(pty.read(9, 5000), "10 B 1 \r\n");
    EXPECT_EQ(pty.read(9, 250), std::string()) << "the second line waits";
    EXPECT_EQ(pty.read(9, 2000), "10 B 2 \r\n");
    EXPECT_EQ(paced.exitStatus(5000), 0) << paced.err();

    ChildProcess stopped(SendPath, onPort(pty, {"--delay", "60000"}));
    stopped.writeInput("10 B 1\n10 B 2\n");
    EXPECT_EQ(pty.read(9, 5000), "10 B 1 \r\n");
    stopped.signal(SIGTERM);
    EXPECT_EQ(stopped.exitStatus(2000), 128 + SIGTERM) << stopped.err();
    EXPECT_EQ(received(pty), std::string());
}

TEST(SendProgram, AWriteHeldPastItsTimeoutIsReportedAsSuch)
{
    TempConfigHome home;
    PtyPair pty;
    ChildProcess tool(SendPath, onPort(pty, {"--flow-control", "software"}));
    ASSERT_TRUE(waitFor([&] { return (lineOf(pty).c_iflag & IXON) != 0; })) << tool.err();
    pty.write("\x13"); // XOFF, never taken back
    tool.writeInput("10 B 1\n10 B 2\n");
    tool.closeInput();
    EXPECT_EQ(tool.exitStatus(10000), 1);
    EXPECT_EQ(tool.err(), "line 1: Error: Write timed out (0 of 9 bytes written)\n");
}

// A sender costs what a sender should: no Qt at all, not even its core, whose start is
// most of a small program's.
TEST(SendProgram, LinksNothingOfTheWindowNorOfQt)
{
    const ChildRun run = RunChild("/usr/bin/readelf", {"--dynamic", "--wide", SendPath});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("[libc.so"), std::string::npos) << run.out;
    for (const char *library : {"libQt6", "libGL", "libicu"})
        EXPECT_EQ(run.out.find(library), std::string::npos) << library << " in\n" << run.out;
}

TEST(SendProgram, HelpVersionAndBadArguments)
{
    ChildRun run = RunChild(SendPath, {"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("orvane-send ") + OrvaneVersion + "\n");

    run = RunChild(SendPath, {"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("Usage: orvane-send")) << run.out;

    run = RunChild(SendPath, {"--baud", "fast", "10", "B", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "orvane-send: --baud fast (a rate in bits per second, such as 9600)\n"
                       "Try 'orvane-send --help'.\n");
}

} // namespace
