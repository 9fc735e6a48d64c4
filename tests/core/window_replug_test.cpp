// The window's reopen of a lost device (MainWindow over a stand-in view), on a line whose
// adapter the test pulls and plugs back: on Linux a pseudo-terminal behind by-id-style
// links watched in a private folder, under Wine a COM port whose node replug-run ends and
// maps again. The same cases run on both.
#include "StandInStores.h"
#include "window/ReplugLine.h"
#include "window/StandInView.h"

#include "MainWindow.h"
#include "PortNaming.h"
#include "PortTroubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The marks of cut lines as a platform keeps them, for devices the test names.
class MarkedCutLines : public CutLineMemory
{
public:
    bool IsCut(const std::string &device) override { return marks.count(device) > 0; }
    void SetCut(const std::string &device, bool cut) override
    {
        if (cut)
            marks.insert(device);
        else
            marks.erase(device);
    }
    std::set<std::string> marks;
};

// Under Wine the system's code follows.
const std::string Lost = "Error: Device lost, port closed";
const std::string Opened = "Port opened well";

class WindowReplug : public testing::Test
{
public: // the cases' tables act through it
    void SetUp() override
    {
        line = ReplugLine::Make();
        if (!line)
            GTEST_SKIP() << "no line in this run (replug-run gives one under Wine)";
        port = std::make_unique<TComPort>(line->Device(), cutLines, store);
        window = std::make_unique<MainWindow>(view, *port, PortAdvice{PortTroubleFor, ShortPortName}, &line->Watch());
        TComSettings settings;
        settings.Port = line->PortName();
        store.stored = settings;
        waitingHint = "Waiting for " + line->Watch().IdentityOf(line->PortName()).words
                      + " to come back: the port reopens by itself.";
    }

    void openAndLose()
    {
        window->OpenClick();
        ASSERT_EQ(view.status, Opened);
        line->Received(0);
        line->Unplug();
        line->SettleLoss();
        port->ReadArrived();
        ASSERT_TRUE(view.status.starts_with(Lost)) << view.status;
    }
    void expectClosed(const char *caption)
    {
        EXPECT_FALSE(port->Connected());
        EXPECT_EQ(view.caption, caption);
        EXPECT_FALSE(view.sendEnabled);
    }

    StandInView view;
    MemoryStore store;
    MarkedCutLines cutLines;
    std::unique_ptr<ReplugLine> line;
    std::unique_ptr<TComPort> port;
    std::unique_ptr<MainWindow> window;
    std::string waitingHint;
};

TEST_F(WindowReplug, TheSameDeviceBackReopensAsThePortButtonWould)
{
    openAndLose();
    expectClosed("Start");
    EXPECT_EQ(view.hint, waitingHint) << "which device, and that it reopens by itself";

    line->SettleDevices(); // the removal itself changes nothing
    EXPECT_TRUE(view.status.starts_with(Lost)) << view.status;
    const int announced = view.announcements;

    line->Plug(ReplugLine::Adapter::First);
    ASSERT_TRUE(line->SettleDevices());
    EXPECT_TRUE(port->Connected());
    EXPECT_EQ(view.status, Opened);
    EXPECT_EQ(view.caption, "Close port");
    EXPECT_TRUE(view.sendEnabled);
    EXPECT_EQ(view.hint, "");
    EXPECT_EQ(view.announcements, announced + 1) << "the reopen is news, as a press of the button is";
    EXPECT_EQ(line->Received(0), std::vector<std::string>{}) << "the reopen itself sends nothing";

    window->btnSendClick();
    EXPECT_EQ(view.status, "Command sent");
    EXPECT_EQ(line->Received(1), std::vector<std::string>{line->Heard("10 P 0 \r\n")});
}

TEST_F(WindowReplug, ALineCutBeforeTheLossIsGuardedAfterTheReopen)
{
    // The device as a write that timed out left it, here or in another program: marked.
    {
        std::unique_ptr<SerialDevice> probe = line->Device();
        ASSERT_EQ(probe->Open(line->PortName()), 0);
        cutLines.marks.insert(probe->Identity());
        probe->Close();
    }
    openAndLose();
    line->Plug(ReplugLine::Adapter::First);
    ASSERT_TRUE(line->SettleDevices());
    ASSERT_EQ(view.status, Opened);
    window->btnSendClick();
    window->btnSendClick();
    EXPECT_EQ(line->Received(3),
              (std::vector<std::string>{line->Heard("!\r\n"), line->Heard("10 P 0 \r\n"), line->Heard("10 P 0 \r\n")}))
        << "the guard before the first line after the reopen alone";
}

TEST_F(WindowReplug, AnotherAdapterOnTheNameIsNeverOpened)
{
    openAndLose();
    line->Plug(ReplugLine::Adapter::Other);
    line->SettleDevices();
    expectClosed("Start");
    EXPECT_TRUE(view.status.starts_with(Lost)) << view.status;
    EXPECT_EQ(view.hint, "The device on " + line->PortName() + " is a different one, not opened. " + waitingHint);
    EXPECT_EQ(line->Received(0), std::vector<std::string>{});

    line->Unplug();
    line->SettleDevices();
    line->Plug(ReplugLine::Adapter::First);
    ASSERT_TRUE(line->SettleDevices());
    EXPECT_EQ(view.status, Opened) << "the wait goes on for the first one";
}

// What ends the wait without a reopen: the port button (it opens now, as usual), another
// port chosen in Port Settings, the window closing; and a port the user closed is never
// waited for.
TEST_F(WindowReplug, ThePortButtonAPortChangeOrTheWindowClosingEndTheWait)
{
    const struct {
        const char *what;
        std::function<void(WindowReplug &)> end;
        std::string status;
    } cases[] = {
        {"the port button", [](WindowReplug &t) { t.window->OpenClick(); }, "Error: Unable to open com port"},
        {"another port chosen",
         [](WindowReplug &t) {
             t.view.dialog = [](const TComSettings &current) {
                 TComSettings other = current;
                 other.Port = "NoSuchAdapter9";
                 return other;
             };
             t.window->btnSettingsClick();
             EXPECT_EQ(t.view.hint, "");
         },
         Lost},
        {"the window closing", [](WindowReplug &t) { t.window.reset(); }, Lost},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        port.reset();
        line.reset();
        SetUp();
        openAndLose();
        c.end(*this);
        EXPECT_EQ(view.status.substr(0, c.status.size()), c.status);
        line->Plug(ReplugLine::Adapter::First);
        line->SettleDevices();
        EXPECT_FALSE(port->Connected()) << "not reopened";
    }
}

TEST_F(WindowReplug, APortTheUserClosedIsNeverReopened)
{
    window->OpenClick();
    window->OpenClick();
    ASSERT_EQ(view.status, "Port closed well");
    line->Unplug();
    line->SettleDevices();
    line->Plug(ReplugLine::Adapter::First);
    EXPECT_FALSE(line->SettleDevices()) << "nothing is watched";
    expectClosed("Open port");
    EXPECT_EQ(view.status, "Port closed well");
}

} // namespace
