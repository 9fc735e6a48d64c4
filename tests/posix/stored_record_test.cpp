// The stored record's rules that only show at their edges: the flow-control text of the
// four switches, an unknown flow-control text, when CustomBaudRate is written, and the
// order the values are read in (seen through a load that fails part way).
#include "CoreSupport.h"
#include "ConfigHome.h"

#include "SettingsRecord.h"

#include <gtest/gtest.h>

using namespace Settings;

namespace {

struct Switches {
    TRTSFlowControl rts;
    bool cts, xonIn, xonOut;
};

TComFlowControl flowOf(const Switches &s)
{
    TComFlowControl flow;
    flow.ControlRTS = s.rts;
    flow.OutCTSFlow = s.cts;
    flow.XonXoffIn = s.xonIn;
    flow.XonXoffOut = s.xonOut;
    return flow;
}

TEST(FlowControlText, NamesThreeCombinationsOfFourSwitchesAndCallsAnyOtherCustom)
{
    const struct {
        const char *text;
        Switches switches;
    } named[] = {
        {"Hardware", {rtsHandshake, true, false, false}},
        {"Software", {rtsDisable, false, true, true}},
        {"None", {rtsDisable, false, false, false}},
    };
    for (const auto &n : named) {
        const TComFlowControl flow = flowOf(n.switches);
        EXPECT_EQ(FlowControlTexts().at(FlowControlOf(flow)), n.text);

        // One switch otherwise, whichever it is, is no longer that combination.
        const Switches flipped[] = {
            {n.switches.rts == rtsDisable ? rtsEnable : rtsDisable, n.switches.cts, n.switches.xonIn, n.switches.xonOut},
            {rtsToggle, n.switches.cts, n.switches.xonIn, n.switches.xonOut},
            {n.switches.rts, !n.switches.cts, n.switches.xonIn, n.switches.xonOut},
            {n.switches.rts, n.switches.cts, !n.switches.xonIn, n.switches.xonOut},
            {n.switches.rts, n.switches.cts, n.switches.xonIn, !n.switches.xonOut},
        };
        for (const Switches &other : flipped)
            EXPECT_EQ(FlowControlOf(flowOf(other)), fcCustom)
                << n.text << " with a switch changed: rts " << other.rts << " cts " << other.cts << " xon in "
                << other.xonIn << " out " << other.xonOut;
    }
    // The switches outside the four do not change the text.
    TComFlowControl hardware = flowOf(named[0].switches);
    hardware.ControlDTR = dtrDisable;
    hardware.OutDSRFlow = true;
    hardware.TxContinueOnXoff = true;
    EXPECT_EQ(FlowControlOf(hardware), fcHardware);
}

class StoredRecordTest : public testing::Test
{
protected:
    // Loads the file into a port whose settings were `before`; "" when it loads.
    std::string load(const std::string &contents, const TComSettings &before, TComSettings &loaded)
    {
        home.writeSettingsFile("[ComPort]\n" + contents);
        return LoadStoredSettings(before, loaded);
    }

    TempConfigHome home;
};

TEST_F(StoredRecordTest, AnUnknownFlowControlTextLeavesTheSwitchesAsTheyWere)
{
    for (TFlowControl before : {fcHardware, fcSoftware}) {
        for (const char *text : {"FlowControl=RTS/CTS\n", "FlowControl=\n", "FlowControl=custom\n"}) {
            TComSettings settings;
            ApplyFlowControl(before, settings.FlowControl);
            settings.FlowControl.ControlDTR = dtrDisable;
            TComSettings loaded;
            ASSERT_EQ(load(text, settings, loaded), "") << text;
            EXPECT_EQ(loaded.FlowControl, settings.FlowControl) << text << " after " << before;
        }
    }
    TComSettings hardware;
    ApplyFlowControl(fcHardware, hardware.FlowControl);
    hardware.FlowControl.ControlDTR = dtrDisable;
    TComSettings loaded;
    ASSERT_EQ(load("FlowControl=none\n", hardware, loaded), "");
    EXPECT_EQ(FlowControlOf(loaded.FlowControl), fcNone) << "a known text sets the four switches";
    EXPECT_EQ(loaded.FlowControl.ControlDTR, dtrDisable) << "and no other";
}

// The record is read in its order: Port, BaudRate (CustomBaudRate), StopBits, DataBits,
// Parity, FlowControl. A value of another kind (here a size, where a text belongs) stops
// the load; what was read before it is set, what comes after is not.
TEST_F(StoredRecordTest, StopBitsAreReadBeforeDataBits)
{
    const std::string unusable = "@Size(1 2)";
    const struct {
        const char *what;
        std::string contents;
        TStopBits stopBits;
        TDataBits dataBits;
    } cases[] = {
        {"stop bits unusable: data bits not read", "StopBits=" + unusable + "\nDataBits=5\n", sbOne, dbEight},
        // Of another length than the case before: a reader that kept what it parsed would
        // take a file of the same size and time for unchanged.
        {"data bits unusable: stop bits read", "StopBits=1.5\nDataBits=" + unusable + "\n", sbOneAndHalf, dbEight},
    };
    for (const auto &c : cases) {
        TComSettings loaded;
        EXPECT_EQ(load("Port=ttyS1\nBaudRate=19200\n" + c.contents + "Parity=Odd\n", TComSettings(), loaded),
                  "Failed to load settings")
            << c.what;
        EXPECT_EQ(loaded.BaudRate, br19200) << c.what;
        EXPECT_EQ(loaded.StopBits, c.stopBits) << c.what;
        EXPECT_EQ(loaded.DataBits, c.dataBits) << c.what;
        EXPECT_EQ(loaded.Parity.Bits, prNone) << c.what << ": read after the failure";
    }
}

} // namespace
