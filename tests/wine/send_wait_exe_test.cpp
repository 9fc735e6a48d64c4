// orvane-send.exe --wait and --log under Wine, on a COM port whose far end is the
// simulated node, pulled and plugged back by replug-run: the port waited for before the
// first line, and lost during a script, another adapter on its number not opened, the same
// one back. Wine makes no device instance for the ports it maps and sends no message when
// a mapping comes or goes: the test makes the instance a driver would (PortDevices) and
// sends the message Windows would send.
//   send_wait_exe_test ORVANE_SEND_EXE COMn
#include "ChildRun.h"
#include "NodeLog.h"
#include "PortDevices.h"
#include "Replug.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <dbt.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using Lines = std::vector<std::string>;

std::wstring SendExe;
std::string PortName;

const std::wstring AdapterA = L"ROOT\\ORVANETEST\\SEND_A";
const std::wstring AdapterB = L"ROOT\\ORVANETEST\\SEND_B";

std::wstring wide(const std::string &text)
{
    return WideText::FromUtf8(text);
}

// Waits until the program's errors hold the text.
bool saidWithin(const ChildRun &run, const std::string &text, int ms = 5000)
{
    for (int waited = 0; waited < ms; waited += 20, std::this_thread::sleep_for(std::chrono::milliseconds(20)))
        if (run.Err().find(text) != std::string::npos)
            return true;
    return false;
}

// Windows's text lines, as Linux's.
std::string unixText(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

class SendWait : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Replug::Available() && node.Available()) << "run under replug-run";
        PortDevices::Unplug(wide(PortName));
    }
    void TearDown() override { PortDevices::Unplug(wide(PortName)); }

    void plugAdapter(const std::wstring &instance, const std::wstring &words)
    {
        ASSERT_TRUE(PortDevices::Plug(instance, wide(PortName), words));
    }

    NodeLog node;
};

TEST_F(SendWait, ThePortIsWaitedForBeforeTheFirstLine)
{
    ASSERT_TRUE(Replug::Unplug());
    const std::size_t before = node.Lines().size();
    ChildRun run(SendExe, {"--port", PortName, "--wait", "20", "10", "B", "200"});
    ASSERT_TRUE(saidWithin(run, "orvane-send: waiting up to 20 s for " + PortName + " to appear")) << run.Err();

    ASSERT_TRUE(Replug::Plug());
    plugAdapter(AdapterA, L"Bench Node A");
    EXPECT_EQ(run.Wait(500), -1) << "Wine tells no one of a port it maps: still waiting";
    EXPECT_GE(PortDevices::Tell(DBT_DEVICEARRIVAL), 1) << "its watch's window is found as Windows finds it";
    EXPECT_EQ(run.Wait(5000), 0) << run.Err();
    EXPECT_EQ(node.After(before, 1), Lines({"node 10: LED brightness (B) = 200 (0xC8)"}));
}

TEST_F(SendWait, ALostAdapterIsWaitedForAnotherOnItsNumberIsNotOpenedAndTheSameGoesOn)
{
    plugAdapter(AdapterA, L"Bench Node A (" + wide(PortName) + L")");
    const std::size_t before = node.Lines().size();
    ChildRun run(SendExe, {"--port", PortName, "--wait", "20", "--log"});
    run.Write("10 B 1\n");
    ASSERT_EQ(node.After(before, 1), Lines({"node 10: LED brightness (B) = 1 (0x1)"})) << run.Err();

    // Pulled: the node goes, the mapping and the instance with it.
    ASSERT_TRUE(Replug::Unplug());
    PortDevices::Unplug(wide(PortName));
    PortDevices::Tell(DBT_DEVICEREMOVECOMPLETE);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the device's thread finds it gone
    run.Write("10 B 2\n");
    const std::string waiting =
        "orvane-send: waiting up to 20 s for Bench Node A (" + PortName + ") to come back on " + PortName;
    ASSERT_TRUE(saidWithin(run, waiting)) << run.Err();

    // Another adapter gets the number.
    ASSERT_TRUE(Replug::Plug());
    plugAdapter(AdapterB, L"Bench Node B");
    PortDevices::Tell(DBT_DEVICEARRIVAL);
    ASSERT_TRUE(saidWithin(run, "orvane-send: the device on " + PortName + " is a different one (Bench Node B), not opened"))
        << run.Err();
    EXPECT_EQ(node.After(before, 1, std::chrono::milliseconds(300)), Lines({"node 10: LED brightness (B) = 1 (0x1)"}))
        << "nothing sent to it";

    // The first one back.
    PortDevices::Unplug(wide(PortName));
    plugAdapter(AdapterA, L"Bench Node A (" + wide(PortName) + L")");
    PortDevices::Tell(DBT_DEVICEARRIVAL);
    run.Write("10 B 3\n");
    run.CloseInput();
    EXPECT_EQ(run.Wait(5000), 0) << run.Err();
    EXPECT_EQ(node.After(before, 3), Lines({"node 10: LED brightness (B) = 1 (0x1)", "node 10: LED brightness (B) = 2 (0x2)",
                                            "node 10: LED brightness (B) = 3 (0x3)"}));
    EXPECT_EQ(unixText(run.Err()), waiting + "\n"
                                       "orvane-send: the device on " + PortName + " is a different one (Bench Node B), not opened\n"
                                       "orvane-send: Bench Node A (" + PortName + ") is back on " + PortName + "\n");
    const std::regex record("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d " + PortName + " 10 B (\\d)");
    std::istringstream lines(unixText(run.Out()));
    Lines values;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, record)) << line;
        values.push_back(m.size() > 1 ? m[1].str() : line);
    }
    EXPECT_EQ(values, Lines({"1", "2", "3"}));
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: send_wait_exe_test ORVANE_SEND_EXE COMn\n");
        return 2;
    }
    SendExe = WinePath(argv[1]);
    PortName = argv[2];
    return RUN_ALL_TESTS();
}
