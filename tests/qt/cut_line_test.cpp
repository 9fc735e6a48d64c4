// A line cut short by one process is guarded by the next, whichever program it is: the
// node's strict parser rejects the cut line and takes the next one whole, nothing is glued
// to it, and the guard stays with the device it was cut on.
#include "QtPrinters.h"
#include "TestSupport.h"

#include "ChildProcess.h"
#include "ConfigHome.h"
#include "PtyPair.h"

#include "ComMainForm.h"
#include "PosixComPort.h"
#include "LineSplitter.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>
#include <vector>

using namespace WireReader;

namespace {

const std::string SendPath = ORVANE_SEND_PATH;

// What the node's parser makes of the bytes it received, in order.
struct NodeView {
    std::vector<std::string> accepted;
    std::vector<std::string> rejected;
};

NodeView parse(const std::string &bytes)
{
    NodeView view;
    LineSplitter splitter;
    std::vector<LineSplitter::Piece> pieces = splitter.feed(bytes);
    if (auto rest = splitter.finish())
        pieces.push_back(*rest);
    for (const LineSplitter::Piece &piece : pieces)
        (ParsePiece(piece).ok() ? view.accepted : view.rejected).push_back(piece.bytes);
    return view;
}

class CutLineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The marks of this test's devices alone, for the window here and every orvane-send.
        m_runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        ASSERT_TRUE(ShowActive(form));
    }

    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_runtimeBefore); }

    // Sends a script with orvane-send to a node that reads nothing: the pseudo-terminal
    // fills and the line being written goes out in part. That orvane-send ends by its write
    // timeout, or by endingSignal while it waits. Returns what the node holds then; cutBytes
    // is how much of the last line went.
    std::string cutALine(PtyPair &node, int &cutBytes, int endingSignal = 0)
    {
        cutBytes = 0;
        // Where the terminal fills up is the kernel's; an address of another length moves
        // the line ends should one fall exactly there.
        for (const char *address : {"10", "100", "1000", "10000"}) {
            std::string script;
            for (int value = 0; value < 4000; ++value)
                script += std::string(address) + " P " + std::to_string(value) + "\n";
            // No core file from an ending signal in the build folder.
            ChildProcess tool("/bin/bash", {"-c", "ulimit -c 0; exec \"$0\" \"$@\"", SendPath, "--port",
                                            node.slavePath()});
            tool.writeInput(script);
            tool.closeInput();
            if (endingSignal != 0) {
                EXPECT_TRUE(tool.waitUntilWaitingToWrite(10000)) << tool.err();
                tool.signal(endingSignal);
            }
            const int status = tool.exitStatus(10000);
            const std::string held = node.readAll();
            std::smatch written;
            const std::regex timedOut("Error: Write timed out \\((\\d+) of (\\d+) bytes written\\)");
            if (endingSignal != 0) {
                EXPECT_EQ(status, 128 + endingSignal) << tool.err();
                cutBytes = static_cast<int>(held.size() - held.rfind('\n') - 1);
            } else if (status == 1 && std::regex_search(tool.err(), written, timedOut)) {
                cutBytes = std::stoi(written[1]);
            } else {
                ADD_FAILURE() << "no write timed out: " << status << " " << tool.err();
                return held;
            }
            if (cutBytes > 0)
                return held;
        }
        ADD_FAILURE() << "every line went whole or not at all";
        return {};
    }

    void storePort(const std::string &port) { home.writeSettingsFile(PortSettingsText(port)); }
    void clickPort() { QTest::mouseClick(form.btnStartStop, Qt::LeftButton); }
    void clickSend() { QTest::mouseClick(form.btnSend, Qt::LeftButton); }
    QString status() const { return form.StatusText->text(); }

    QTemporaryDir m_runtime;
    QByteArray m_runtimeBefore;
    TempConfigHome home;
    PosixComPort port;
    TfrmMain form{port};
};

TEST_F(CutLineTest, TheNextOrvaneSendRejectsTheCutLineAndSendsItsOwnAlone)
{
    PtyPair node;
    int cutBytes = 0;
    std::string received = cutALine(node, cutBytes);
    ASSERT_GT(cutBytes, 0);
    const NodeView cut = parse(received);
    ASSERT_EQ(cut.rejected.size(), 1u) << "the cut line, so far";

    ChildRun run = RunChild(SendPath, {"--port", node.slavePath(), "10", "B", "200"});
    EXPECT_EQ(run.status, 0) << run.err;
    received += node.readAll();
    EXPECT_TRUE(received.ends_with("!\r\n10 B C8 \r\n")) << received.substr(received.size() - std::min<std::size_t>(30, received.size()));

    const NodeView after = parse(received);
    std::vector<std::string> expected = cut.accepted;
    expected.push_back("10 B C8 \r\n");
    EXPECT_EQ(after.accepted, expected) << "every whole line taken, the new one too, nothing glued";
    ASSERT_EQ(after.rejected.size(), 1u);
    EXPECT_EQ(after.rejected[0], cut.rejected[0] + "!\r\n") << "the cut line, ended by the breaker";

    // A whole line cleared the mark: the next process sends its line alone.
    run = RunChild(SendPath, {"--port", node.slavePath(), "10", "B", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(node.readAll(), "10 B 1 \r\n");
}

TEST_F(CutLineTest, ALineCutByAnEndingSignalIsGuardedToo)
{
    PtyPair node;
    int cutBytes = 0;
    std::string received = cutALine(node, cutBytes, SIGUSR1);
    ASSERT_GT(cutBytes, 0);
    const NodeView cut = parse(received);

    const ChildRun run = RunChild(SendPath, {"--port", node.slavePath(), "10", "B", "200"});
    EXPECT_EQ(run.status, 0) << run.err;
    received += node.readAll();
    const NodeView after = parse(received);
    ASSERT_EQ(after.rejected.size(), 1u);
    EXPECT_EQ(after.rejected[0], cut.rejected[0] + "!\r\n");
    EXPECT_EQ(after.accepted.back(), "10 B C8 \r\n");
}

TEST_F(CutLineTest, TheWindowRejectsTheCutLineOnItsDeviceOnly)
{
    PtyPair cutOn;
    PtyPair other;
    int cutBytes = 0;
    std::string received = cutALine(cutOn, cutBytes);
    ASSERT_GT(cutBytes, 0);
    const NodeView cut = parse(received);
    ASSERT_EQ(cut.rejected.size(), 1u);

    // Another device: its line goes alone, as on any device.
    storePort(other.slavePath());
    clickPort();
    ASSERT_EQ(status(), "Port opened well");
    clickSend();
    EXPECT_EQ(status(), "Command sent");
    EXPECT_EQ(other.readAll(), "10 P 0 \r\n");
    clickPort();

    // The device the line was cut on, after the port change.
    storePort(cutOn.slavePath());
    clickPort();
    ASSERT_EQ(status(), "Port opened well");
    clickSend();
    clickSend();
    EXPECT_EQ(status(), "Command sent");
    received += cutOn.readAll();
    const NodeView after = parse(received);
    EXPECT_EQ(after.rejected, std::vector<std::string>{cut.rejected[0] + "!\r\n"});
    std::vector<std::string> expected = cut.accepted;
    expected.insert(expected.end(), {"10 P 0 \r\n", "10 P 0 \r\n"});
    EXPECT_EQ(after.accepted, expected) << "the breaker before the first line only";
}

} // namespace
