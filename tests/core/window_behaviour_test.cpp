// The window's behaviour (MainWindow) over a stand-in view and a real line: every caption,
// Send's state and status text of the port button, the settings button and Send, with the
// lines checked where they arrive. The same cases run on Linux (a pseudo-terminal) and as a
// Windows exe under Wine (a COM port whose far end is the simulated node).
#include "StandInStores.h"
#include "window/StandInView.h"
#include "window/TestLine.h"

#include "ApplicationTitle.h"
#include "MainWindow.h"
#include "PortNaming.h"
#include "PortTroubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::string NoSuchPortHint = "No such port: the adapter is not plugged in, or another port is meant (Port Settings).";
const std::string NoPortHint = "No port is chosen: choose one in Port Settings.";

// Used where a message ends in a system code that differs between platforms. An empty start
// matches any text.
bool StartsWith(const std::string &text, const std::string &start)
{
    // Searching backwards from position 0 can only match at the very beginning, so the rest of the
    // text is not scanned.
    return text.rfind(start, 0) == 0;
}

class WindowBehaviour : public testing::Test
{
public: // the cases' tables arrange through it
    void SetUp() override
    {
        line = TestLine::Make();
        // A skip in SetUp also keeps the test's body from running, so the bodies use line, port
        // and window without a check.
        if (!line)
            GTEST_SKIP() << "no line in this run (node-sim-run gives one under Wine)";
        port = std::make_unique<TComPort>(line->Device(), cutLines, store);
        // The window is built on the port, so the port has to exist first.
        window = std::make_unique<MainWindow>(view, *port, PortAdvice{PortTroubleFor, ShortPortName});
    }

    // Settings for a port by name at 9600 baud, the rest at their defaults. The connection text
    // shows them as 9600 8N1.
    TComSettings on(const std::string &name) const
    {
        TComSettings settings;
        settings.Port = name;
        settings.BaudRate = br9600;
        return settings;
    }
    void storePort(const std::string &name) { store.stored = on(name); }
    // Goes through the store and the button, as a user would. The assertion leaves only this
    // helper when it fails; the calling test runs on.
    void openPort()
    {
        storePort(line->PortName());
        window->OpenClick();
        ASSERT_EQ(view.status, "Port opened well");
    }
    // The caption tells who spoke last. The cases expect "Open port" and "Close port" after a
    // click handler that ran to its end, "Start" and "Stop" when the port closed or reopened
    // outside those steps, and "Open" until a first open succeeds.
    void expectState(const char *caption, bool sendEnabled, bool connected)
    {
        EXPECT_EQ(view.caption, caption);
        EXPECT_EQ(view.sendEnabled, sendEnabled);
        EXPECT_EQ(port->Connected(), connected);
        // The connection text has to be empty exactly when the port is closed, so both sides are
        // compared as booleans.
        EXPECT_EQ(view.connection.empty(), !connected) << view.connection;
    }

    StandInView view;
    MemoryStore store;
    NoCutLines cutLines;
    // Members are destroyed from the last to the first: the window goes before its port, the port
    // before the line, and the view and stores outlive them all.
    std::unique_ptr<TestLine> line;
    std::unique_ptr<TComPort> port;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WindowBehaviour, StartsClosedOnTheDrawnValues)
{
    EXPECT_EQ(view.title, "Orvane motor control software");
    // The literal above pins the wording; this pins that the window takes it from the shared
    // constant.
    EXPECT_EQ(view.title, ApplicationTitle);
    expectState("Open", false, false);
    EXPECT_EQ(view.status, "");
    // Sent in hexadecimal, so lines to this address begin with 10.
    EXPECT_EQ(view.address, 16u);
    // The history starts with this entry, which is why later cases expect "0" ahead of what they
    // sent.
    EXPECT_EQ(view.values, std::vector<std::string>{"0"});
    EXPECT_EQ(view.valueText, "0");
    EXPECT_EQ(view.command, 0) << "Parameter";
    EXPECT_EQ(store.loads, 0) << "nothing is read before a button asks";
}

TEST_F(WindowBehaviour, ThePortButtonOpensClosesAndOpensAgain)
{
    storePort(line->PortName());
    const struct {
        const char *caption;
        const char *status;
        bool open;
    } steps[] = {
        {"Close port", "Port opened well", true},
        {"Open port", "Port closed well", false},
        {"Close port", "Port opened well", true},
    };
    // Each step starts from the state the one before it left. The last leaves the port open, which
    // the connection checks below need.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.status);
        window->OpenClick();
        EXPECT_EQ(view.status, step.status);
        EXPECT_EQ(view.hint, "");
        expectState(step.caption, step.open, step.open);
    }
    // C2 B7 is the middle dot in UTF-8. The space after it also ends the hex escape, which would
    // otherwise take in the digits that follow.
    EXPECT_EQ(view.connection, ShortPortName(line->PortName()) + " \xC2\xB7 9600 8N1");
    EXPECT_EQ(view.connectionWhole, line->PortName() + " \xC2\xB7 9600 8N1");
}

// A click that fails to open only changes the status (and the hint beside it).
TEST_F(WindowBehaviour, AFailedOpenOnlyChangesTheStatus)
{
    const struct {
        const char *what;
        std::function<void(WindowBehaviour &)> arrange;
        std::string status; // a prefix where the system's code differs
        std::string hint;
    } cases[] = {
        {"nothing stored", [](WindowBehaviour &) {}, "Error: Unable to open com port (win error code: ", NoPortHint},
        {"no such device", [](WindowBehaviour &t) { t.storePort(t.line->AbsentPortName()); },
         "Error: Unable to open com port (win error code: 2)", NoSuchPortHint},
        {"the store fails", [](WindowBehaviour &t) { t.store.failLoad = true; }, "Error: Failed to load settings", ""},
        {"a line the device refuses",
         [](WindowBehaviour &t) {
             t.storePort(t.line->PortName());
             // Changes the settings storePort has just put there; with nothing stored there would
             // be no value to reach into.
             t.store.stored->Parity.Bits = prEven; // a pseudo-terminal carries no parity
         },
         "Error: SetCommState function failed (win error code: ", ""},
        {"what no handler expects", [](WindowBehaviour &t) { t.store.throwOnLoad = true; },
         "Error happened during opening the port, check settings", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Assigned in place, since the port was built on this very object. It clears the failure
        // flags and settings of the case before.
        store = MemoryStore();
        c.arrange(*this);
        window->OpenClick();
        EXPECT_TRUE(StartsWith(view.status, c.status)) << view.status;
        // Compared whole, so a hint left over from the case before shows: the failing store comes
        // after a missing port and has to clear its hint.
        EXPECT_EQ(view.hint, c.hint);
        expectState("Open", false, false);
    }
}

// The port releases its device even when flushing it fails; the handler's own steps are
// skipped and the status says why, while the button and Send follow the port's closing, so
// Send is never left enabled on a closed port.
TEST_F(WindowBehaviour, AFailedCloseTellsItsErrorAndLeavesThePortClosed)
{
    openPort();
    line->HangUp();
    // The port is open, so this click closes it.
    window->OpenClick();
    // If the flush succeeds there is no failure to look at, and the rest of the case would not
    // apply.
    if (view.status == "Port closed well")
        GTEST_SKIP() << "this system flushes a line whose far end went";
    EXPECT_TRUE(StartsWith(view.status, "Error: PurgeComm function failed (win error code: ")) << view.status;
    expectState("Start", false, false);
    EXPECT_NE(view.caption, "Open port") << "the handler's steps after the failure are skipped";
}

TEST_F(WindowBehaviour, ADeviceLostClosesThePortAndSaysSo)
{
    openPort();
    line->HangUp();
    line->Settle();
    // No event loop runs here, so the test itself tells the port to look at its device.
    port->ReadArrived();
    EXPECT_TRUE(StartsWith(view.status, "Error: Device lost, port closed")) << view.status;
    expectState("Start", false, false);
}

TEST_F(WindowBehaviour, OkAppliesTheChoiceThenStoresIt)
{
    storePort(line->PortName());
    TComSettings chosen = on(line->PortName());
    chosen.BaudRate = br19200;
    view.dialog = [&](const TComSettings &) { return chosen; };
    window->btnSettingsClick();
    EXPECT_EQ(view.dialogStartedOn, on(line->PortName())) << "the dialog starts on what was stored";
    EXPECT_EQ(port->Settings(), chosen);
    // Asserted, not expected: the next line dereferences the optional.
    ASSERT_TRUE(store.stored);
    EXPECT_EQ(*store.stored, chosen);
    EXPECT_EQ(view.informationBoxes.size() + view.errorBoxes.size(), 0u);

    // The next open has to use the choice, so the connection reads 19200 where the stored settings
    // had 9600.
    window->OpenClick();
    EXPECT_EQ(view.status, "Port opened well");
    EXPECT_EQ(view.connection, ShortPortName(line->PortName()) + " \xC2\xB7 19200 8N1");
}

TEST_F(WindowBehaviour, CancelAppliesNothingButStillStores)
{
    storePort(line->PortName());
    view.dialog = nullptr; // Cancel
    window->btnSettingsClick();
    EXPECT_EQ(store.stores, 1);
    EXPECT_EQ(*store.stored, on(line->PortName())) << "the settings as they stood";

    store.stored.reset(); // nothing stored: the fallbacks, and no port
    window->btnSettingsClick();
    // The second Cancel stores too, now with an empty port name and 9600 baud.
    ASSERT_TRUE(store.stored);
    EXPECT_EQ(store.stored->Port, "");
    EXPECT_EQ(store.stored->BaudRate, br9600);
}

TEST_F(WindowBehaviour, AFailedLoadIsToldThenTheDialogRunsAndStores)
{
    // Only the load fails. The dialog is left on Cancel, and the settings are still stored once
    // afterwards.
    store.failLoad = true;
    window->btnSettingsClick();
    EXPECT_EQ(view.informationBoxes, std::vector<std::string>{"Cannot load port settings, use dialog box for set-up"});
    EXPECT_EQ(view.dialogs, 1);
    EXPECT_EQ(store.stores, 1);
}

TEST_F(WindowBehaviour, AfterAFailedDialogNothingIsStored)
{
    const struct {
        const char *what;
        std::function<void(WindowBehaviour &)> arrange;
        std::string box;
    } cases[] = {
        {"the port list cannot be read",
         [](WindowBehaviour &t) {
             // The return type is spelled out because a body that only throws would be deduced as
             // void, which this std::function does not accept.
             t.view.dialog = [](const TComSettings &) -> std::optional<TComSettings> {
                 throw EComPort("Registry error", 5);
             };
         },
         "Registry error (win error code: 5)"},
        {"what no one expects",
         [](WindowBehaviour &t) {
             t.view.dialog = [](const TComSettings &) -> std::optional<TComSettings> { throw std::runtime_error("odd"); };
         },
         "odd."},
        {"the store fails", [](WindowBehaviour &t) { t.store.failStore = true; }, "Failed to store settings."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        store = MemoryStore();
        storePort(line->PortName());
        // The view lives through all the cases, so boxes from the one before have to go, or the
        // comparison with a single box fails.
        view.errorBoxes.clear();
        // Back to Cancel: the last case has to get past the dialog to reach the failing store, and
        // would otherwise still throw from the dialog of the case before.
        view.dialog = nullptr;
        c.arrange(*this);
        window->btnSettingsClick();
        // An EComPort with a code is shown with that code and no full stop; the other two texts
        // end in one.
        EXPECT_EQ(view.errorBoxes, std::vector<std::string>{c.box});
        EXPECT_EQ(store.stores, 0);
    }
}

TEST_F(WindowBehaviour, APortChangeInTheDialogReopensAndTheCaptionSaysStop)
{
    openPort();
    // Both names lead to the same device, so the reopen succeeds and the far end stays the same.
    const std::string other = line->OtherNameOfPort();
    view.dialog = [&](const TComSettings &current) {
        TComSettings chosen = current;
        chosen.Port = other;
        return chosen;
    };
    window->btnSettingsClick();
    // The reopen happens inside the settings handler, so the caption is the port's own "Stop" and
    // not the "Close port" of a click.
    expectState("Stop", true, true);
    EXPECT_EQ(store.stored->Port, other);
    EXPECT_EQ(view.connectionWhole, other + " \xC2\xB7 9600 8N1");

    // Closing by the button runs the handler to its end, and the caption is back to the longer
    // wording.
    window->OpenClick();
    expectState("Open port", false, false);
}

TEST_F(WindowBehaviour, AFailedReopenInTheDialogLeavesThePortClosedAndNothingStored)
{
    openPort();
    view.dialog = [&](const TComSettings &current) {
        TComSettings chosen = current;
        // The old port is closed before the new name is tried, so the failure leaves nothing open.
        chosen.Port = line->AbsentPortName();
        return chosen;
    };
    window->btnSettingsClick();
    // The boxes carry the bare message; the "Error: " in front belongs to the status text.
    EXPECT_EQ(view.errorBoxes, std::vector<std::string>{"Unable to open com port (win error code: 2)"});
    expectState("Start", false, false);
    EXPECT_EQ(store.stored->Port, line->PortName()) << "nothing stored";
}

TEST_F(WindowBehaviour, ALineRefusedWhileOpenKeepsThePortOpenAndNothingStored)
{
    openPort();
    view.dialog = [&](const TComSettings &current) {
        TComSettings chosen = current;
        // Only the parity changes and the port name stays, so the open line is asked to take new
        // settings.
        chosen.Parity.Bits = prEven;
        return chosen;
    };
    window->btnSettingsClick();
    ASSERT_EQ(view.errorBoxes.size(), 1u);
    EXPECT_TRUE(StartsWith(view.errorBoxes[0], "SetCommState function failed (win error code: ")) << view.errorBoxes[0];
    // The caption from openPort is still there: the port neither closed nor reopened on the way.
    expectState("Close port", true, true);
    EXPECT_EQ(store.stored->Parity.Bits, prNone);
}

TEST_F(WindowBehaviour, AHintOnThePortGoesOnceAnotherPortIsChosen)
{
    storePort(line->AbsentPortName());
    window->OpenClick();
    ASSERT_EQ(view.hint, NoSuchPortHint);
    // ShowStatus raises this count and ShowHint does not, so an equal count at the end shows that
    // the hint went without the status being told again.
    const int announced = view.announcements;

    // OK with nothing changed.
    view.dialog = [](const TComSettings &current) { return current; };
    window->btnSettingsClick();
    EXPECT_EQ(view.hint, NoSuchPortHint) << "OK on the same port: it still holds";

    view.dialog = [&](const TComSettings &current) {
        TComSettings chosen = current;
        chosen.Port = line->PortName();
        return chosen;
    };
    window->btnSettingsClick();
    EXPECT_EQ(view.hint, "");
    EXPECT_EQ(view.status, "Error: Unable to open com port (win error code: 2)") << "what the last open said stays";
    EXPECT_EQ(view.announcements, announced) << "the status is not news again";
}

TEST_F(WindowBehaviour, ASignalDuringTheDialogStoresNothing)
{
    storePort(line->PortName());
    view.dialog = [&](const TComSettings &current) {
        // Set while the dialog is up, yet the answer below is still an OK. The window has to check
        // Ending after the dialog returns and drop the choice.
        view.ending = true;
        TComSettings chosen = current;
        chosen.BaudRate = br115200;
        return chosen;
    };
    window->btnSettingsClick();
    EXPECT_EQ(store.stores, 0);
    EXPECT_EQ(port->Settings().BaudRate, br9600) << "the choice is not applied";
}

// Send: value text, address and command to the line on the wire, and into the history.
TEST_F(WindowBehaviour, SendWritesTheLineAndKeepsTheValue)
{
    openPort();
    const struct {
        uint32_t address;
        int command;
        const char *value;
        const char *line;
    } cases[] = {
        {16, 0, "0", "10 P 0 \r\n"},
        {16, 4, "200", "10 B C8 \r\n"},
        {16, 0, "255", "10 P FF \r\n"},
        {16, 0, "$ff", "10 P FF \r\n"},
        {16, 2, "-1", "10 M FFFFFFFF \r\n"},
        {0, 5, "1", "0 L 1 \r\n"},
        {0xFFFFFFFF, 3, "0x7fffffff", "FFFFFFFF A 7FFFFFFF \r\n"},
    };
    // Value and address go out as hexadecimal without leading zeros. The command row picks the
    // letter: row 4 with 200 gives "B C8", and -1 goes as its 32-bit two's complement, FFFFFFFF.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        view.address = c.address;
        view.command = c.command;
        view.valueText = c.value;
        window->btnSendClick();
        EXPECT_EQ(view.status, "Command sent");
        // Received also returns what came beyond the one line asked for, so a line sent twice
        // fails here.
        EXPECT_EQ(line->Received(1), std::vector<std::string>{line->Heard(c.line)});
    }
    // "255" and "$ff" send the same line but are two texts, so both stay. The "0" sent first was
    // already there and is not added again.
    EXPECT_EQ(view.values, (std::vector<std::string>{"0", "200", "255", "$ff", "-1", "1", "0x7fffffff"}))
        << "each new text, as typed";
    EXPECT_EQ(view.blockingRuns, int(std::size(cases))) << "every write runs as one that may block";
}

TEST_F(WindowBehaviour, TheHistoryKeepsEachTextOnceLetterCaseCounting)
{
    openPort();
    // "$ff" and "$FF" are the same number, yet they count as two entries. The last "$ff" neither
    // adds one nor moves the first.
    for (const char *value : {"$ff", "$ff", "$FF", "7", "$ff"}) {
        view.valueText = value;
        window->btnSendClick();
    }
    EXPECT_EQ(view.values, (std::vector<std::string>{"0", "$ff", "$FF", "7"}));
    EXPECT_EQ(view.values, window->History().Items());
    // The history drops repeats, the line does not: all five sends arrive.
    EXPECT_EQ(line->Received(5).size(), 5u);
}

TEST_F(WindowBehaviour, AFailedSendShowsWhyAndSendsNothing)
{
    openPort();
    const struct {
        const char *what;
        const char *value;
        int command;
        std::string status;
        bool kept; // in the history
    } cases[] = {
        {"a trailing space", "12 ", 0, "Error: '12 ' is not a valid integer value", false},
        {"no number", "abc", 0, "Error: 'abc' is not a valid integer value", false},
        {"empty", "", 0, "Error: '' is not a valid integer value", false},
        {"too large", "2147483648", 0, "Error: '2147483648' is not a valid integer value", false},
        {"no command checked", "5", -1, "Error happened", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The port stays open through all the cases, so each status comes from the input and not
        // from the line.
        view.valueText = c.value;
        view.command = c.command;
        window->btnSendClick();
        EXPECT_EQ(view.status, c.status);
    }
    // The "5" is a valid number and is missing here too: without a checked command the send fails
    // before the history takes the text. 2147483648 is one more than a signed 32-bit value holds.
    EXPECT_EQ(view.values, std::vector<std::string>{"0"}) << "no failed text is kept";
    // A count of 0 asks for whatever came, so one stray line from any of the cases would show.
    EXPECT_EQ(line->Received(0), std::vector<std::string>{}) << "nothing reached the line";
    expectState("Close port", true, true);
}

// The port is never opened here. The number is valid and the starting address and command stand,
// so the write is the first step that can fail.
TEST_F(WindowBehaviour, AWriteThatFailsKeepsTheValueAndSaysWhy)
{
    // Send on a closed port (the button would be disabled; Enter racing a close is not).
    view.valueText = "42";
    window->btnSendClick();
    EXPECT_TRUE(StartsWith(view.status, "Error: WriteFile function failed (win error code: ")) << view.status;
    // A text that cannot be read is not kept, but this one is: the history takes it once the line
    // is ready, whatever the write then does.
    EXPECT_EQ(view.values, (std::vector<std::string>{"0", "42"})) << "kept before the write";
}

} // namespace
