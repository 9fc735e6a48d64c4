// orvane-send.exe as a script runs it, against the simulated node on a pseudo-terminal
// mapped as a COM port (node-sim-run): the stored port from the user's registry, every
// byte the node receives, what it says when a line or the port fails, and Ctrl+C.
//   send_exe_test ORVANE_SEND_EXE COMn   (GoogleTest's own options may come first)
#include "ChildRun.h"
#include "NodeLog.h"
#include "TestRegistry.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::wstring SendExe;
std::string PortName;

// The record the window keeps for this user, as the test's run holds it meanwhile.
const std::string StoredRecord = "HKCU\\Software\\Tarvelle\\Orvane\\ComPort";

// What the program writes as text, with Windows's line ends.
std::string textOut(std::string text)
{
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
        text.insert(at, 1, '\r');
    return text;
}

class StoredSettings
{
public:
    StoredSettings(const std::string &port, const std::string &baudRate)
    {
        TestRegistry::Delete(StoredRecord);
        TestRegistry::PutText(StoredRecord, "Port", port);
        TestRegistry::PutText(StoredRecord, "BaudRate", baudRate);
        TestRegistry::PutText(StoredRecord, "FlowControl", "None");
    }
    ~StoredSettings() { TestRegistry::Delete(StoredRecord); }
};

TEST(PlainNode, AScriptGoesWholeToTheStoredPortWithEveryValueForm)
{
    const NodeLog node;
    ASSERT_TRUE(node.Available());
    const std::size_t before = node.Lines().size();
    const StoredSettings stored(PortName, "9600");
    const std::string storedBefore = TestRegistry::Values(StoredRecord);

    const ChildResult run = RunToEnd(SendExe, {}, "10 Parameter 0\r\n"
                                                  "10 B 200\n"
                                                  "# a comment line\n"
                                                  "1f b $ff\n"
                                                  "10 M -1\n"
                                                  "10 A -2147483648\n"
                                                  "FFFFFFFF Initialize motor 0x7FFFFFFF\n"
                                                  "0 L 1   # on\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(node.After(before, 7), Lines({
                                         "node 10: Parameter (P) = 0 (0x0)",
                                         "node 10: LED brightness (B) = 200 (0xC8)",
                                         "node 1F: LED brightness (B) = 255 (0xFF)",
                                         "node 10: Position in microsteps (M) = -1 (0xFFFFFFFF)",
                                         "node 10: Acceleration ratio (A) = -2147483648 (0x80000000)",
                                         "node FFFFFFFF: Initialize motor (I) = 2147483647 (0x7FFFFFFF)",
                                         "node 0: Main LED On/Off (L) = 1 (0x1)",
                                     }));
    EXPECT_EQ(TestRegistry::Values(StoredRecord), storedBefore) << "the stored settings are read, never written";
}

TEST(PlainNode, EachFailureIsToldWithItsCodeAndExitStatus)
{
    const NodeLog node;
    const struct {
        const char *what;
        std::string storedPort, storedRate;
        std::vector<std::string> args;
        std::string script;
        int status;
        std::string errors;
        Lines received;
    } cases[] = {
        {"a missing port", "COM199", "9600", {"10", "B", "200"}, "", 1,
         "Error: Unable to open com port (win error code: 2)\n"
         "No such port: the adapter is not plugged in, or another port is meant (--port).\n",
         {}},
        {"no port stored, one given", "", "9600", {"--port", PortName, "10", "LED", "brightness", "7"}, "", 0, "",
         {"node 10: LED brightness (B) = 7 (0x7)"}},
        {"unusable stored settings", PortName, "Custom", {"10", "B", "200"}, "", 1, "Error: Failed to load settings\n",
         {}},
        {"a bad line ends the script", PortName, "9600", {}, "10 B 1\n10 B 12x\n10 B 3\n", 2,
         "line 2: Error: '12x' is not a valid integer value\n", {"node 10: LED brightness (B) = 1 (0x1)"}},
        {"a bad argument", PortName, "9600", {"--baud", "fast", "10", "B", "1"}, "", 2,
         "orvane-send: --baud fast (a rate in bits per second, such as 9600)\nTry 'orvane-send --help'.\n", {}},
    };
    for (const auto &c : cases) {
        const std::size_t before = node.Lines().size();
        const StoredSettings stored(c.storedPort, c.storedRate);
        const ChildResult run = RunToEnd(SendExe, c.args, c.script);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        EXPECT_EQ(run.err, textOut(c.errors)) << c.what;
        EXPECT_EQ(node.After(before, c.received.size(), std::chrono::seconds(c.received.empty() ? 0 : 5)), c.received)
            << c.what;
    }
}

TEST(PlainNode, CtrlCWhileWaitingEndsTheScriptAtOnce)
{
    const NodeLog node;
    const StoredSettings stored(PortName, "9600");
    const struct {
        const char *what;
        std::vector<std::string> args;
        std::string script;
    } cases[] = {
        {"between two lines", {"--delay", "60000"}, "10 B 1\n10 B 2\n"},
        {"for the next line", {}, "10 B 1\n"},
    };
    for (const auto &c : cases) {
        const std::size_t before = node.Lines().size();
        ChildRun run(SendExe, c.args);
        run.Write(c.script); // the input stays open
        ASSERT_EQ(node.After(before, 1), Lines({"node 10: LED brightness (B) = 1 (0x1)"})) << c.what << run.Err();
        const auto pressed = std::chrono::steady_clock::now();
        ASSERT_TRUE(run.PressCtrlC()) << c.what;
        EXPECT_EQ(run.Wait(3000), 130) << c.what << ": " << run.Err();
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(2)) << c.what;
        EXPECT_EQ(run.Err(), textOut("orvane-send: stopped by SIGINT; every line sent went whole\n")) << c.what;
        EXPECT_EQ(node.After(before, 1), Lines({"node 10: LED brightness (B) = 1 (0x1)"})) << c.what;
    }
}

// A pipe whose reader has gone is said to be one, in the words orvane-send uses on Linux; the
// C runtime calls it EINVAL ("Invalid argument").
TEST(PlainNode, OutputToAPipeNoOneReadsIsToldAsABrokenPipe)
{
    const NodeLog node;
    const StoredSettings stored(PortName, "9600");
    for (const std::vector<std::string> &args : {std::vector<std::string>{"--dry-run", "10", "B", "1"}, {"--help"}}) {
        ChildRun run(SendExe, args, true);
        EXPECT_EQ(run.Wait(10000), 1) << args[0] << ": " << run.Err();
        EXPECT_EQ(run.Err(), textOut("orvane-send: cannot write the output: Broken pipe\n")) << args[0];
    }
}

// A script saved by Notepad starts with a byte order mark, which is no part of its first line.
TEST(PlainNode, AByteOrderMarkBeforeTheScriptIsSkipped)
{
    const NodeLog node;
    const std::size_t before = node.Lines().size();
    const StoredSettings stored(PortName, "9600");
    const ChildResult run = RunToEnd(SendExe, {}, "\xEF\xBB\xBF" "10 B 1\r\n10 B 2\r\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(node.After(before, 2),
              Lines({"node 10: LED brightness (B) = 1 (0x1)", "node 10: LED brightness (B) = 2 (0x2)"}));
}

// A node that answers each line with XOFF: once it has come, the next line is held until its
// time is up. The script's first line goes alone, so its XOFF is in before the next.
TEST(XoffNode, ALineHeldTimesOutWithItsCountsOrIsGivenUpOnCtrlC)
{
    const NodeLog node;
    const StoredSettings stored(PortName, "9600");
    const struct {
        const char *what;
        bool pressCtrlC;
        int status;
        std::string errors;
    } cases[] = {
        // Without --keep-going the script ends at the line held.
        {"held to its timeout", false, 1, "line 2: Error: Write timed out (0 of 9 bytes written)\n"},
        // With --keep-going the third line would be tried but for the stop.
        {"Ctrl+C while it is held", true, 130,
         "line 2: Error: Write timed out (0 of 9 bytes written)\n"
         "orvane-send: stopped by SIGINT; every line sent went whole\n"},
    };
    for (const auto &c : cases) {
        const std::size_t before = node.Lines().size();
        std::vector<std::string> args = {"--flow-control", "software"};
        if (c.pressCtrlC)
            args.push_back("--keep-going");
        ChildRun run(SendExe, args);
        run.Write("10 B 1\n");
        ASSERT_EQ(node.After(before, 1), Lines({"node 10: LED brightness (B) = 1 (0x1)"})) << c.what << run.Err();
        run.Write("10 B 2\n10 B 3\n");
        run.CloseInput();
        if (c.pressCtrlC) {
            Sleep(200);
            ASSERT_TRUE(run.PressCtrlC()) << c.what;
            EXPECT_EQ(run.Wait(200), -1) << c.what << ": the line being written is not given up";
        }
        EXPECT_EQ(run.Wait(5000), c.status) << c.what << ": " << run.Err();
        EXPECT_EQ(run.Err(), textOut(c.errors)) << c.what;
        EXPECT_EQ(node.After(before, 1, std::chrono::milliseconds(0)), Lines({"node 10: LED brightness (B) = 1 (0x1)"}))
            << c.what;
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0); // all that was said, should the program die
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: send_exe_test ORVANE_SEND_EXE COMn\n");
        return 2;
    }
    SendExe = WinePath(argv[1]);
    PortName = argv[2];
    return RUN_ALL_TESTS();
}
