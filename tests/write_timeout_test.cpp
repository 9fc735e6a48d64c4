// The write timeout the window's port is designed with, 1000 ms plus 100 ms a byte, on a
// pseudo-terminal held by XOFF: the write gives up neither before nor long after it.
#include "QtPrinters.h"
#include "PtyPair.h"

#include "ComPort.h"
#include "SettingsRecord.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(WriteTimeout, IsTheConstantPlusTheMultiplierForEachByte)
{
    PtyPair pty;
    TComPort port;
    TComSettings s; // the design's timeouts
    s.Port = pty.slavePath();
    s.BaudRate = br9600;
    Settings::ApplyFlowControl(fcSoftware, s.FlowControl);
    port.SetSettings(s);
    port.Open();
    pty.write("\x13"); // XOFF: nothing leaves until XON
    QTest::qWait(20);

    const QByteArray line = "10 P 0 \r\n";
    const qint64 expected = 1000 + 100 * line.size();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(port.WriteStr(line), 0);
    const qint64 took = clock.elapsed();
    EXPECT_GE(took, expected - 50) << "the per-byte part counts";
    EXPECT_LE(took, expected + 300);
}

} // namespace
