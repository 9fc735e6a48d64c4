// The write timeout the window's port is designed with, 1000 ms plus 100 ms a byte, on a
// pseudo-terminal held by XOFF: the write gives up neither before nor long after it.
#include "PtyPair.h"

#include "PosixComPort.h"
#include "SettingsRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(WriteTimeout, IsTheConstantPlusTheMultiplierForEachByte)
{
    PtyPair pty;
    PosixComPort port;
    TComSettings s; // the design's timeouts
    s.Port = pty.slavePath();
    s.BaudRate = br9600;
    Settings::ApplyFlowControl(fcSoftware, s.FlowControl);
    port.SetSettings(s);
    port.Open();
    pty.write("\x13"); // XOFF: nothing leaves until XON
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    const std::string line = "10 P 0 \r\n";
    const long long expected = 1000 + 100 * static_cast<long long>(line.size());
    const auto start = std::chrono::steady_clock::now();
    try {
        port.WriteCommandLine(line);
        ADD_FAILURE() << "the held line was written";
    } catch (const EComPort &e) {
        EXPECT_STREQ(e.what(), "Write timed out (0 of 9 bytes written)");
    }
    const long long took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(took, expected - 50) << "the per-byte part counts";
    EXPECT_LE(took, expected + 300);
}

} // namespace
