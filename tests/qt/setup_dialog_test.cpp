// The setup dialog on Linux: the ports it offers (system ports, by-id links, a stored port a
// device answers to), and how the dialog draws the core's rows and forwards the choices:
// the port box, the lists, the custom rate, the list read again, the place on the screen.
// The rules themselves are tested in the core (setup_rules_test).
#include "QtPrinters.h"
#include "PtyPair.h"

#include "ComSetupFrm.h"
#include "PortNames.h"
#include "QtText.h"
#include "SettingsRecord.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Settings;
using namespace PortNames;

namespace {

std::vector<std::string> namesOf(const std::vector<PortListing> &rows)
{
    std::vector<std::string> names;
    for (const PortListing &row : rows)
        names.push_back(row.name);
    return names;
}

// A port lister over fixed system ports, as the dialog asks for it.
PortLister listing(const QStringList &systemPorts, const QString &currentPort)
{
    return [=] { return SetupPortList(systemPorts, {}, {}, currentPort); };
}

// The box's rows as it draws them: the name and what the list says of it.
std::vector<std::pair<QString, QString>> shownRows(const TComSetupFrm &dialog)
{
    std::vector<std::pair<QString, QString>> rows;
    const QAbstractItemModel *model = dialog.cbPort->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows.emplace_back(model->index(row, 0).data().toString(), model->index(row, 1).data().toString());
    return rows;
}

// Which stored ports a device answers to though the system does not list them; the rows the
// dialog makes of them (sorted, the absent one marked) are the core's.
TEST(SetupPortList, TheCurrentPortIsListedWhenADeviceAnswersToIt)
{
    PtyPair pty;
    const std::string ptyPath = pty.slavePath();
    const struct {
        const char *what;
        QString current;
        std::vector<PortListing> expected;
    } cases[] = {
        {"listed already", "ttyS2", {{"ttyS2", "", true}, {"COM2", "", true}}},
        {"a pseudo-terminal the system does not list", QtText::ToQString(ptyPath),
         {{"ttyS2", "", true}, {"COM2", "", true}, {ptyPath, "", true}}},
        {"an adapter that is unplugged", "ttyUSB7", {{"ttyS2", "", true}, {"COM2", "", true}}},
        {"a file that is no device", "/etc/hostname", {{"ttyS2", "", true}, {"COM2", "", true}}},
        {"no port stored", "", {{"ttyS2", "", true}, {"COM2", "", true}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SetupPortList({"ttyS2", "COM2"}, {}, {}, c.current), c.expected) << c.what;

    EXPECT_EQ(SetupPortList({"ttyUSB0", "ttyS0"}, {}, {{"/dev/ttyUSB0", "FTDI", "FT232R USB UART", "A50285BI"}}, ""),
              std::vector<PortListing>({{"ttyUSB0", "FTDI FT232R USB UART, serial A50285BI", true}, {"ttyS0", "", true}}))
        << "a system port is described by its adapter";
}

// A by-id folder of the test's own, with links to pseudo-terminals standing for adapters.
class ByIdFolderTest : public testing::Test
{
public:
    void link(const std::string &target, const QString &name)
    {
        ASSERT_TRUE(QFile::link(QtText::ToQString(target), folder.filePath(name))) << name.toStdString();
    }

    QTemporaryDir folder;
    PtyPair first;
    PtyPair second;
};

TEST_F(ByIdFolderTest, LinksAreOfferedWithTheAdapterTheyLeadTo)
{
    link(first.slavePath(), "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    link(second.slavePath(), "usb-Prolific_USB-Serial-if00-port0");
    link("/dev/no-such-adapter", "usb-gone-if00-port0"); // left behind by a pulled adapter
    QFile plain(folder.filePath("notes.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    const QList<Adapter> adapters = {
        {QtText::ToQString(first.slavePath()), "FTDI", "FT232R USB UART", "A50285BI"},
        {"/dev/ttyUSB5", "Prolific", "USB-Serial", ""},
    };
    const QString firstNow = QFileInfo(QtText::ToQString(first.slavePath())).fileName();
    const QString secondNow = QFileInfo(QtText::ToQString(second.slavePath())).fileName();
    const std::vector<PortListing> links = LinksIn(folder.path(), adapters);
    EXPECT_EQ(links, std::vector<PortListing>({
                         {QtText::ToUtf8(folder.filePath("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")),
                          QtText::ToUtf8("FTDI FT232R USB UART, serial A50285BI (" + firstNow + ")"), true},
                         {QtText::ToUtf8(folder.filePath("usb-Prolific_USB-Serial-if00-port0")),
                          QtText::ToUtf8(secondNow), true},
                     }))
        << "a link to an adapter the system does not describe names the device it leads to";

    const std::vector<PortListing> rows = PortRows::Rows(SetupPortList({"ttyS0"}, links, adapters, "ttyUSB3"), "ttyUSB3");
    EXPECT_EQ(namesOf(rows), std::vector<std::string>({links[0].name, links[1].name, "ttyS0", "ttyUSB3"}));
    EXPECT_FALSE(rows.back().present);

    EXPECT_TRUE(LinksIn(folder.filePath("missing"), adapters).empty()) << "no USB adapter ever plugged in";
}

TEST(DescribeAdapter, SaysWhatTheSystemKnows)
{
    EXPECT_EQ(Describe({"/dev/ttyUSB0", "FTDI", "FT232R USB UART", "A50285BI"}), "FTDI FT232R USB UART, serial A50285BI");
    EXPECT_EQ(Describe({"/dev/ttyACM0", "Arduino", "Arduino", ""}), "Arduino") << "the maker once";
    EXPECT_EQ(Describe({"/dev/ttyUSB1", "", "", "0001"}), "serial 0001");
    EXPECT_EQ(Describe({"/dev/ttyS0", "", "", ""}), "");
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
    TComSetupFrm dialog(current, listing({"ttyS0", "ttyUSB1"}, QtText::ToQString(current.Port)));

    EXPECT_EQ(dialog.windowTitle(), "Setup");
    EXPECT_EQ(dialog.findChild<QGroupBox *>()->title(), " Settings ");
    EXPECT_EQ(dialog.cbPort->currentText(), "ttyUSB1") << "found without regard to case";
    EXPECT_EQ(dialog.cbBaudRate->currentText(), "57600");
    EXPECT_EQ(dialog.cbDataBits->currentText(), "7");
    EXPECT_EQ(dialog.cbStopBits->currentText(), "2");
    EXPECT_EQ(dialog.cbParity->currentText(), "Space");
    EXPECT_EQ(dialog.cbFlowControl->currentText(), "Software");
    EXPECT_EQ(dialog.cbBaudRate->count(), 16);
    EXPECT_EQ(dialog.cbCustomBaudRate->count(), 8) << "the suggested rates";

    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), "OK");
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isDefault());
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Cancel");
}

// Each control hands its choice to the record OK gives (the rules of that record are the
// core's: setup_rules_test).
TEST(SetupDialog, OkAppliesTheChoicesAndKeepsWhatIsNotChosen)
{
    TComSettings current;
    current.Port = "ttyUSB9"; // unplugged
    current.BaudRate = brCustom;
    current.CustomBaudRate = 31250;
    current.FlowControl.ControlRTS = rtsEnable; // a combination that reads as Custom
    current.FlowControl.ControlDTR = dtrDisable;
    TComSetupFrm dialog(current, listing({"ttyS0", "ttyUSB0"}, QtText::ToQString(current.Port)));
    EXPECT_EQ(dialog.cbPort->currentText(), "ttyUSB9");
    EXPECT_EQ(dialog.lblPortInfo->text(), "not present");
    EXPECT_EQ(dialog.cbFlowControl->currentText(), "Custom");

    TComSettings unchanged = dialog.Chosen();
    EXPECT_EQ(unchanged.Port, "ttyUSB9") << "OK keeps the stored port, plugged in or not";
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
}

TEST(SetupDialog, ATypedPathIsThePortName)
{
    TComSettings current;
    current.Port = "ttyS0";
    TComSetupFrm dialog(current, listing({"ttyS0", "ttyUSB0"}, QtText::ToQString(current.Port)));
    ASSERT_TRUE(dialog.cbPort->isEditable());

    const struct {
        const char *typed;
        const char *port;
    } cases[] = {
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
         "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
        {"/dev/pts/1", "/dev/pts/1"},
        {"  ttyUSB0 ", "ttyUSB0"},
        {"ttyUSB", "ttyUSB"}, // the start of a listed name is not completed to it
        {"", ""},
    };
    for (const auto &c : cases) {
        dialog.cbPort->setEditText(c.typed);
        EXPECT_EQ(dialog.Chosen().Port, c.port) << c.typed;
    }
}

TEST(SetupDialog, TheListIsReadAgainEachTimeItDropsDown)
{
    QStringList plugged = {"ttyS0"};
    TComSettings current;
    current.Port = "ttyS0";
    TComSetupFrm dialog(current, [&] { return SetupPortList(plugged, {}, {}, QtText::ToQString(current.Port)); });
    dialog.show();
    EXPECT_EQ(dialog.cbPort->count(), 1);

    plugged << "ttyUSB0"; // an adapter plugged in while the dialog is open
    dialog.cbPort->setEditText("/dev/pts/4");
    dialog.cbPort->showPopup();
    EXPECT_EQ(dialog.cbPort->count(), 2);
    EXPECT_EQ(dialog.cbPort->itemText(1), "ttyUSB0");
    EXPECT_EQ(dialog.cbPort->currentText(), "/dev/pts/4") << "what was typed stays";
    dialog.cbPort->hidePopup();
}

// The stored port is unplugged when the dialog opens and arrives while it is open: the box
// draws the core's rows (the absent port sorted in among the others, marked), and after the
// list is read again OK stores the port's name, never the text its row had.
TEST(SetupDialog, TheArrivingStoredPortIsStoredByName)
{
    QList<Adapter> adapters;
    QStringList plugged = {"ttyS0", "ttyUSB10", "ttyACM0"};
    TComSettings current;
    current.Port = "ttyUSB9";
    TComSetupFrm dialog(current, [&] { return SetupPortList(plugged, {}, adapters, "ttyUSB9"); });
    dialog.show();
    using Rows = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(shownRows(dialog), Rows({{"ttyACM0", ""}, {"ttyS0", ""}, {"ttyUSB10", ""}, {"ttyUSB9", "not present"}}))
        << "sorted in as text, as on Windows";
    EXPECT_EQ(dialog.cbPort->currentText(), "ttyUSB9");
    EXPECT_EQ(dialog.lblPortInfo->text(), "not present");

    plugged << "ttyUSB9";
    adapters << Adapter{"/dev/ttyUSB9", "FTDI", "FT232R USB UART", "A50285BI"};
    dialog.cbPort->showPopup();
    EXPECT_EQ(shownRows(dialog), Rows({{"ttyACM0", ""},
                                       {"ttyS0", ""},
                                       {"ttyUSB10", ""},
                                       {"ttyUSB9", "FTDI FT232R USB UART, serial A50285BI"}}));
    dialog.cbPort->hidePopup();
    EXPECT_EQ(dialog.cbPort->currentText(), "ttyUSB9");
    EXPECT_EQ(dialog.lblPortInfo->text(), "FTDI FT232R USB UART, serial A50285BI");
    EXPECT_EQ(dialog.Chosen().Port, "ttyUSB9");
}

TEST(SetupDialog, CustomTakesARateFromItsField)
{
    TComSettings current;
    current.BaudRate = br9600;
    current.CustomBaudRate = 250000;
    TComSetupFrm dialog(current, listing({"ttyS0"}, "ttyS0"));
    EXPECT_FALSE(dialog.cbCustomBaudRate->isEnabled()) << "only Custom takes a rate";
    EXPECT_EQ(dialog.cbCustomBaudRate->currentText(), "250000");

    dialog.cbBaudRate->setCurrentText("Custom");
    EXPECT_TRUE(dialog.cbCustomBaudRate->isEnabled());
    const struct {
        const char *typed;
        bool okEnabled;
        int32_t stored;
    } cases[] = {
        {"921600", true, 921600},
        {"31250", true, 31250},
        {"", false, 250000},
        {"0", false, 250000},
        {"1,000,000", false, 250000},
    };
    for (const auto &c : cases) {
        dialog.cbCustomBaudRate->setEditText(c.typed);
        EXPECT_EQ(dialog.btnOK->isEnabled(), c.okEnabled) << c.typed;
        const TComSettings chosen = dialog.Chosen();
        EXPECT_EQ(chosen.BaudRate, brCustom) << c.typed;
        if (c.okEnabled) {
            EXPECT_EQ(chosen.CustomBaudRate, c.stored) << c.typed;
        }
    }

    dialog.cbBaudRate->setCurrentText("19200");
    EXPECT_TRUE(dialog.btnOK->isEnabled()) << "a listed rate needs no custom one";
    EXPECT_FALSE(dialog.cbCustomBaudRate->isEnabled());
}

// On a real screen (setup_dialog_test_xvfb) as on the offscreen one: the dialog is centred
// on the screen, not over the window that opened it.
TEST(SetupDialog, IsCentredOnTheScreen)
{
    QWidget window;
    window.setGeometry(20, 30, 200, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TComSettings current;
    current.Port = "ttyS0";
    TComSetupFrm dialog(current, listing({"ttyS0"}, "ttyS0"), &window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect screen = dialog.screen()->availableGeometry();
    const QPoint off = dialog.frameGeometry().center() - screen.center();
    EXPECT_LE(std::abs(off.x()), 1) << "screen " << screen.width() << "x" << screen.height();
    EXPECT_LE(std::abs(off.y()), 1) << "screen " << screen.width() << "x" << screen.height();
    EXPECT_GT(dialog.frameGeometry().left(), window.frameGeometry().right() - 100) << "not over the window";
}

} // namespace
