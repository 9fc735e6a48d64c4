// The Windows serial device under the port, against the simulated node on a pseudo-terminal
// mapped as a COM port (node-sim-run): what the node receives, byte for byte, and what the
// port says when a line cannot go. Each suite runs against a node of its own kind.
//   comm_device_test COMn   (GoogleTest's own options may come first)
#include "NodeLog.h"
#include "PortFixture.h"
#include "PortTroubles.h"
#include "SettingsRecord.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

std::string messageOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const EComPort &e) {
        return e.message();
    }
    return "";
}

// A node that reads every line.
TEST(PlainNode, EveryLineArrivesWholeWithItsValue)
{
    const NodeLog node;
    ASSERT_TRUE(node.Available());
    const std::size_t before = node.Lines().size();
    TestPort p(TestPortName);
    p.port.Open();
    const struct {
        int row;
        const char *value;
        uint32_t address;
        const char *reported;
    } cases[] = {
        {0, "0", 16, "node 10: Parameter (P) = 0 (0x0)"},
        {4, "200", 16, "node 10: LED brightness (B) = 200 (0xC8)"},
        {4, "$ff", 0x1F, "node 1F: LED brightness (B) = 255 (0xFF)"},
        {2, "-1", 16, "node 10: Position in microsteps (M) = -1 (0xFFFFFFFF)"},
        {3, "-2147483648", 16, "node 10: Acceleration ratio (A) = -2147483648 (0x80000000)"},
        {1, "0x7FFFFFFF", 0xFFFFFFFF, "node FFFFFFFF: Initialize motor (I) = 2147483647 (0x7FFFFFFF)"},
        {5, "1", 0, "node 0: Main LED On/Off (L) = 1 (0x1)"},
    };
    Lines expected;
    for (const auto &c : cases) {
        p.port.WriteCommandLine(TestPort::Line(c.row, c.value, c.address));
        expected.push_back(c.reported);
    }
    EXPECT_EQ(node.After(before, expected.size()), expected);
    EXPECT_FALSE(p.marks().IsCut(Win32CommDevice::IdentityOf(TestPortName))) << "whole lines leave no mark";
}

TEST(PlainNode, ALineTheDriverDoesNotKeepIsRefusedAndTheOldLineGoesOn)
{
    const NodeLog node;
    TestPort p(TestPortName);
    p.port.Open();
    // What Wine's driver changes on a pseudo-terminal, as a read-back of the line shows.
    const struct {
        const char *what;
        std::function<void(TComSettings &)> change;
    } cases[] = {
        {"1.5 stop bits", [](TComSettings &s) { s.StopBits = sbOneAndHalf; }},
        {"250000 Bd", [](TComSettings &s) { s.BaudRate = brCustom; s.CustomBaudRate = 250000; }},
        {"7 data bits, even parity", [](TComSettings &s) { s.DataBits = dbSeven; s.Parity.Bits = prEven; }},
        {"a rate below 1", [](TComSettings &s) { s.BaudRate = brCustom; s.CustomBaudRate = 0; }},
    };
    const TComSettings good = p.port.Settings();
    for (const auto &c : cases) {
        const std::size_t before = node.Lines().size();
        TComSettings changed = good;
        c.change(changed);
        EXPECT_EQ(messageOf([&] { p.port.SetSettings(changed); }), "SetCommState function failed (win error code: 87)")
            << c.what;
        EXPECT_TRUE(p.port.Connected()) << c.what;
        p.port.SetSettings(good);
        p.port.WriteCommandLine(TestPort::Line(4, "7"));
        EXPECT_EQ(node.After(before, 1), Lines({"node 10: LED brightness (B) = 7 (0x7)"})) << c.what;
    }
}

TEST(PlainNode, AMissingPortIsNamedWithItsCodeAndAHint)
{
    const struct {
        const char *port;
        const char *message;
        const char *hint;
    } cases[] = {
        {"COM199", "Unable to open com port (win error code: 2)",
         "No such port: the adapter is not plugged in, or another port is meant (Port Settings)."},
        {"", "Unable to open com port (win error code: 123)", "No port is chosen: choose one in Port Settings."},
    };
    for (const auto &c : cases) {
        TestPort p(c.port);
        int code = 0;
        try {
            p.port.Open();
        } catch (const EComPort &e) {
            EXPECT_EQ(e.message(), c.message) << '"' << c.port << '"';
            code = e.errorCode();
        }
        EXPECT_EQ(PortErrorHint(code, c.port), c.hint) << '"' << c.port << '"';
        EXPECT_FALSE(p.port.Connected());
    }
}

// A node that answers each line with XOFF, so the next line finds the line held.
TEST(XoffNode, ALineHeldTimesOutWithItsCountsAndNeverArrives)
{
    const NodeLog node;
    const std::size_t before = node.Lines().size();
    TestPort p(TestPortName);
    TComSettings s = p.port.Settings();
    Settings::ApplyFlowControl(fcSoftware, s.FlowControl);
    s.Timeouts.WriteTotalConstant = 200;
    s.Timeouts.WriteTotalMultiplier = 10;
    p.port.SetSettings(s);
    p.port.Open();
    p.port.WriteCommandLine(TestPort::Line(4, "1"));
    ASSERT_EQ(node.After(before, 1).size(), 1u);

    const auto start = Clock::now();
    EXPECT_EQ(messageOf([&] { p.port.WriteCommandLine(TestPort::Line(4, "2")); }),
              "Write timed out (0 of 9 bytes written)");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(took, 200 + 10 * 9 - 15) << "the write timeout is its constant plus its multiplier a byte";
    EXPECT_LE(took, 200 + 10 * 9 + 400);
    EXPECT_TRUE(p.port.Connected());
    EXPECT_FALSE(p.marks().IsCut(Win32CommDevice::IdentityOf(TestPortName))) << "no byte of it went: no mark";

    p.port.Close();
    EXPECT_EQ(node.After(before, 1), Lines({"node 10: LED brightness (B) = 1 (0x1)"}));
}

// Run by the test below as a program of its own, which it ends inside the second write.
TEST(XoffNode, HeldWriter)
{
    if (!std::getenv("ORVANE_HELD_WRITER"))
        GTEST_SKIP() << "a part of AProgramEndedInsideAWriteLeavesTheDeviceMarkedForTheNext";
    TestPort p(TestPortName);
    TComSettings s = p.port.Settings();
    Settings::ApplyFlowControl(fcSoftware, s.FlowControl);
    s.Timeouts.WriteTotalConstant = 60000;
    p.port.SetSettings(s);
    p.port.Open();
    const NodeLog node;
    const std::size_t before = node.Lines().size();
    p.port.WriteCommandLine(TestPort::Line(4, "1"));
    node.After(before, 1); // and its XOFF with it
    p.port.WriteCommandLine(TestPort::Line(4, "2")); // held until the program is ended
}

// Windows ends a program without a word to it (Task Manager, a shutdown that will not
// wait): the device's mark is set before a line's first byte goes, so the next program to
// send there puts the line breaker first, whatever spelling of the port it opens ("COM6 "
// and "COM6." open COM6).
TEST(XoffNode, AProgramEndedInsideAWriteLeavesTheDeviceMarkedForTheNext)
{
    std::string lower = TestPortName;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string &spelling :
         {TestPortName, TestPortName + " ", TestPortName + ".", TestPortName + " . ", "\\\\.\\x\\..\\" + TestPortName, lower}) {
        SCOPED_TRACE("[" + spelling + "]");
        const NodeLog node;
        const std::size_t before = node.Lines().size();
        const std::string device = Win32CommDevice::IdentityOf(spelling);
        EXPECT_EQ(device, Win32CommDevice::IdentityOf(TestPortName));
        TestPort p(spelling);
        ASSERT_FALSE(p.marks().IsCut(device));

        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=XoffNode.HeldWriter ";
        command += std::wstring(TestPortName.begin(), TestPortName.end());
        SetEnvironmentVariableW(L"ORVANE_HELD_WRITER", L"1");
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION writer{};
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &writer));
        SetEnvironmentVariableW(L"ORVANE_HELD_WRITER", nullptr);
        ASSERT_EQ(node.After(before, 1, std::chrono::seconds(10)).size(), 1u);
        for (const auto deadline = Clock::now() + std::chrono::seconds(5); !p.marks().IsCut(device) && Clock::now() < deadline;)
            Sleep(10);
        EXPECT_TRUE(p.marks().IsCut(device)) << "marked while the second line is written";
        TerminateProcess(writer.hProcess, 1);
        WaitForSingleObject(writer.hProcess, INFINITE);
        CloseHandle(writer.hThread);
        CloseHandle(writer.hProcess);

        p.port.Open();
        p.port.WriteCommandLine(TestPort::Line(4, "3"));
        const Lines lines = node.After(before, 3);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "node 10: LED brightness (B) = 1 (0x1)");
        EXPECT_TRUE(lines[1].starts_with("rejected: 21 0D 0A ")) << lines[1];
        EXPECT_EQ(lines[2], "node 10: LED brightness (B) = 3 (0x3)");
        EXPECT_FALSE(p.marks().IsCut(device)) << "a whole line clears the mark";
        p.port.Close();
        EXPECT_FALSE(p.marks().IsCut(device)) << "and the port let go, no mark is left";
    }
}

// A node that answers each line, and then goes away.
TEST(ReplyingNode, WhatTheNodeSendsIsReadAndTheNodeGoneClosesThePort)
{
    TestPort p(TestPortName);
    std::string received;
    auto bytes = p.port.BytesReceived.Subscribe([&](std::string_view b) { received += b; });
    std::string lost;
    auto gone = p.port.ConnectionLost.Subscribe([&](const EComPort &e) { lost = e.message(); });
    int closes = 0;
    auto closed = p.port.AfterClose.Subscribe([&] { ++closes; });
    p.port.Open();

    for (int i = 0; i < 3; ++i)
        p.port.WriteCommandLine(TestPort::Line(0, "1"));
    for (const auto deadline = Clock::now() + std::chrono::seconds(5);
         received.size() < 3 * 4 && Clock::now() < deadline && p.WaitForArrival(1000);)
        p.port.ReadArrived();
    EXPECT_EQ(received, "OK\r\nOK\r\nOK\r\n") << "read on the device's thread, taken on the owner's";

    NodeLog::HangUp();
    ASSERT_TRUE(p.WaitForArrival()) << "a device gone is told as bytes are";
    p.port.ReadArrived();
    EXPECT_EQ(lost, "Device lost, port closed (win error code: 109)");
    EXPECT_FALSE(p.port.Connected());
    EXPECT_EQ(closes, 1);
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0); // all that was said, should the program die
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: comm_device_test COMn\n");
        return 2;
    }
    TestPortName = argv[1];
    return RUN_ALL_TESTS();
}
