// The setup dialog's lists and what OK makes of them.
#include "QtPrinters.h"

#include "PtyPair.h"

#include "ComSetupFrm.h"
#include "PortNames.h"
#include "SettingsRecord.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Settings;
using namespace PortNames;

namespace {

TEST(SetupPortNames, SortsWithoutCaseAndKeepsAVirtualCurrentPort)
{
    PtyPair pty;
    EXPECT_EQ(SetupPortNames({"ttyS2", "COM2", "com10", "ttyACM0"}, "ttyS2"),
              QStringList({"com10", "COM2", "ttyACM0", "ttyS2"})) << "as text: COM10 before COM2";
    EXPECT_EQ(SetupPortNames({"ttyUSB0"}, pty.slavePath()), QStringList({pty.slavePath(), "ttyUSB0"}));
    EXPECT_EQ(SetupPortNames({"ttyUSB0"}, "TTYUSB0"), QStringList({"ttyUSB0"})) << "listed already";
    EXPECT_EQ(SetupPortNames({"ttyUSB0"}, "/dev/no-such-port"), QStringList({"ttyUSB0"}));
    EXPECT_EQ(SetupPortNames({"ttyUSB0"}, "/etc/hostname"), QStringList({"ttyUSB0"})) << "not a device";
}

TEST(SetupDialog, ListsStartOnTheCurrentSettings)
{
    TComSettings current;
    current.Port = "ttyusb1";
    current.BaudRate = br57600;
    current.DataBits = dbSeven;
    current.StopBits = sbTwo;
    current.Parity.Bits = prSpace;
    ApplyFlowControl(fcSoftware, current.FlowControl);
    TComSetupFrm dialog(current, {"ttyS0", "ttyUSB1"});

    EXPECT_EQ(dialog.windowTitle(), "Setup");
    EXPECT_EQ(dialog.findChild<QGroupBox *>()->title(), " Settings ");
    EXPECT_EQ(dialog.cbPort->currentText(), "ttyUSB1") << "found without regard to case";
    EXPECT_EQ(dialog.cbBaudRate->currentText(), "57600");
    EXPECT_EQ(dialog.cbDataBits->currentText(), "7");
    EXPECT_EQ(dialog.cbStopBits->currentText(), "2");
    EXPECT_EQ(dialog.cbParity->currentText(), "Space");
    EXPECT_EQ(dialog.cbFlowControl->currentText(), "Software");
    EXPECT_EQ(dialog.cbBaudRate->count(), 16);

    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), "OK");
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isDefault());
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Cancel");
}

TEST(SetupDialog, OkAppliesTheChoicesAndKeepsWhatIsNotListed)
{
    TComSettings current;
    current.Port = "ttyUSB9"; // not among the ports
    current.BaudRate = brCustom;
    current.CustomBaudRate = 31250;
    current.FlowControl.ControlRTS = rtsEnable; // a combination that reads as Custom
    current.FlowControl.ControlDTR = dtrDisable;
    TComSetupFrm dialog(current, {"ttyS0", "ttyUSB0"});
    EXPECT_EQ(dialog.cbPort->currentIndex(), -1);
    EXPECT_EQ(dialog.cbFlowControl->currentText(), "Custom");

    TComSettings unchanged = dialog.Chosen();
    EXPECT_EQ(unchanged.Port, "") << "OK without a port chosen empties the name";
    EXPECT_EQ(unchanged.BaudRate, brCustom);
    EXPECT_EQ(unchanged.CustomBaudRate, 31250);
    EXPECT_EQ(unchanged.FlowControl, current.FlowControl) << "Custom leaves the switches";

    dialog.cbPort->setCurrentText("ttyUSB0");
    dialog.cbBaudRate->setCurrentText("115200");
    dialog.cbDataBits->setCurrentText("5");
    dialog.cbStopBits->setCurrentText("1.5");
    dialog.cbParity->setCurrentText("Odd");
    dialog.cbFlowControl->setCurrentText("Hardware");
    const TComSettings chosen = dialog.Chosen();
    EXPECT_EQ(chosen.Port, "ttyUSB0");
    EXPECT_EQ(chosen.BaudRate, br115200);
    EXPECT_EQ(chosen.DataBits, dbFive);
    EXPECT_EQ(chosen.StopBits, sbOneAndHalf);
    EXPECT_EQ(chosen.Parity.Bits, prOdd);
    EXPECT_EQ(FlowControlOf(chosen.FlowControl), fcHardware);
    EXPECT_EQ(chosen.FlowControl.ControlDTR, dtrDisable) << "DTR is not the flow list's";
}

} // namespace
