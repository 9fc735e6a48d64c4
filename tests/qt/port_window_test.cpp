// The Qt window's port button, settings button and the port's notifications as the user
// meets them: clicks, the setup dialog's own controls, message boxes, a private settings
// file on real pseudo-terminals. The rules behind them (every caption, Send's state and
// status text) are the core's, tested in tests/core/window_behaviour_test.
#include "QtPrinters.h"
#include "TestSupport.h"

#include "ConfigHome.h"
#include "PtyPair.h"

#include "ComMainForm.h"
#include "PosixComPort.h"
#include "QtText.h"
#include "ComSetupFrm.h"
#include "ConnectionStatus.h"
#include "PortHintLabel.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include <termios.h>

namespace {

using QtText::ToQString;

// Runs the window in-process against a pseudo-terminal: a test writes the settings file, clicks,
// then compares the window's texts with the stored file and with what OpenError says of the
// device. The window reads the settings at the click and not when it is built, which is why a test
// can store a port after SetUp has made the form. A modal window holds up the click that opens it,
// so its handler is registered beforehand with OnNextModal; runSettings does this for the setup
// dialog. A second window in a test plays another program instance and needs a port object of its
// own.
class PortWindowTest : public testing::Test
{
public:
    void SetUp() override
    {
        form = std::make_unique<TfrmMain>(port);
        form->show();
    }

    // Writes a full section with 8 data bits, no parity, one stop bit and no flow control, so a
    // test varies just the port and the rate. The rate goes in as given: "Custom" without its
    // number makes a section that fails to load.
    void storePort(const std::string &port, const char *baudRate = "9600")
    {
        home.writeSettingsFile("[ComPort]\nPort=" + port + "\nBaudRate=" + baudRate
                               + "\nStopBits=1\nDataBits=8\nParity=None\nFlowControl=None\n");
    }

    // A stored value as QSettings reads it, as earlier versions did; from a copy, since
    // QSettings keeps what it parsed of a file by its name.
    QString stored(const char *key) const
    {
        const QString copy = ToQString(home.path()) + QStringLiteral("/read-%1.ini").arg(++m_reads);
        if (!QFile::copy(ToQString(home.settingsFile()), copy))
            return "<no file>";
        // The results stay distinct: "<no file>" when there was nothing to copy, "<missing>" for
        // an absent key, and an empty string for a key stored empty, as Port is when none was
        // chosen.
        const QString value = QSettings(copy, QSettings::IniFormat).value(QStringLiteral("ComPort/") + key, "<missing>").toString();
        QFile::remove(copy);
        return value;
    }

    QString status() const { return form->StatusText->text(); }
    // isVisible() is true only if the window is shown too, so this rests on SetUp's show(); a
    // hidden label counts as empty whatever text it still holds.
    QString hint() const { return form->StatusHint->isVisible() ? form->StatusHint->text() : QString(); }
    QString connection() const { return form->ConnectionStatus->isVisible() ? form->ConnectionStatus->text() : QString(); }
    QString caption() const { return form->btnStartStop->text(); }
    void clickPort() { QTest::mouseClick(form->btnStartStop, Qt::LeftButton); }

    // Clicks Port Settings and lets dialogAction drive the setup dialog.
    void runSettings(std::function<void(TComSetupFrm *)> dialogAction)
    {
        // The click below returns only when the dialog has closed, so the handler has to be
        // waiting before it, and a caller can check the stored file right after runSettings.
        OnNextModal([dialogAction](QWidget *modal) {
            auto *dialog = qobject_cast<TComSetupFrm *>(modal);
            ASSERT_NE(dialog, nullptr) << "expected the setup dialog";
            dialogAction(dialog);
        });
        QTest::mouseClick(form->btpPortSetting, Qt::LeftButton);
    }

    // Order matters: destruction runs from the last member up, so the window goes first, then the
    // port, the pseudo-terminal and the settings folder.
    TempConfigHome home;
    PtyPair pty;
    PosixComPort port; // outlives the window
    std::unique_ptr<TfrmMain> form;
    mutable int m_reads = 0;
};

TEST_F(PortWindowTest, APortHeldElsewhereIsBusy)
{
    storePort(pty.slavePath());
    PosixComPort otherPort;
    TfrmMain otherInstance{otherPort};
    QTest::mouseClick(otherInstance.btnStartStop, Qt::LeftButton);
    ASSERT_EQ(otherInstance.StatusText->text(), "Port opened well");

    clickPort();
    // 16 is EBUSY: the brackets carry the errno of the failed open.
    EXPECT_EQ(status(), "Error: Unable to open com port (win error code: 16)");

    QTest::mouseClick(otherInstance.btnStartStop, Qt::LeftButton);
    clickPort();
    EXPECT_EQ(status(), "Port opened well");
}

TEST_F(PortWindowTest, TheDialogsChoicesAreStoredAndUsedByTheNextOpen)
{
    // The stored 1200 is neither the fallback 9600 nor the chosen 19200, so no mix-up of the three
    // can pass.
    storePort(pty.slavePath(), "1200");
    runSettings([](TComSetupFrm *dialog) {
        dialog->cbBaudRate->setCurrentText("19200");
        dialog->accept();
    });
    EXPECT_EQ(stored("BaudRate"), "19200");
    EXPECT_EQ(stored("Port"), ToQString(pty.slavePath())) << "the virtual port stays listed and chosen";

    clickPort();
    EXPECT_EQ(status(), "Port opened well");
    EXPECT_EQ(form->ComPort->Settings().BaudRate, br19200);
}

TEST_F(PortWindowTest, WithNothingStoredTheDialogStartsOnTheFallbacks)
{
    runSettings([](TComSetupFrm *dialog) {
        EXPECT_EQ(dialog->cbPort->currentIndex(), -1);
        EXPECT_EQ(dialog->cbBaudRate->currentText(), "9600");
        EXPECT_EQ(dialog->cbDataBits->currentText(), "8");
        EXPECT_EQ(dialog->cbStopBits->currentText(), "1");
        EXPECT_EQ(dialog->cbParity->currentText(), "None");
        dialog->accept();
    });
    // Accepted with no port chosen, the dialog stores an empty name; a key left out would read
    // "<missing>".
    EXPECT_EQ(stored("Port"), "");
    EXPECT_EQ(stored("BaudRate"), "9600");
}

TEST_F(PortWindowTest, CancelStillStoresTheSettingsAsTheyStood)
{
    runSettings([](TComSetupFrm *dialog) {
        dialog->cbBaudRate->setCurrentText("115200");
        dialog->reject();
    });
    // No file existed before, so a 9600 here also shows that Cancel wrote one, filled with the
    // fallbacks.
    EXPECT_EQ(stored("BaudRate"), "9600") << "stored, but not the cancelled choice";
    EXPECT_EQ(stored("Parity"), "None");
}

TEST_F(PortWindowTest, AFailedLoadIsToldAndTheDialogStillShows)
{
    // "fast" is not a number, so the load fails at the custom rate. The box and then the dialog
    // both come within the one click.
    home.writeSettingsFile("[ComPort]\nPort=ttyS1\nBaudRate=Custom\nCustomBaudRate=fast\n");
    bool dialogShown = false;
    const QString message = MessageBoxTextDuring([&] {
        runSettings([&](TComSetupFrm *dialog) {
            dialogShown = true;
            dialog->reject();
        });
    });
    EXPECT_EQ(message, "Cannot load port settings, use dialog box for set-up");
    EXPECT_TRUE(dialogShown);
}

TEST_F(PortWindowTest, AFailedStoreShowsTheDefaultErrorBox)
{
    // A plain file in the way stops the folder from being made even for root, whom permission bits
    // would not stop.
    QFile blocker(ToQString(home.path()) + "/Tarvelle"); // a file where the settings folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString message;
    runSettings([&](TComSetupFrm *dialog) {
        // Registered inside the dialog's handler and before accept(), since the error box follows
        // from the storing that accept() sets off.
        OnNextModal([&](QWidget *box) {
            message = qobject_cast<QMessageBox *>(box)->text();
            EXPECT_EQ(box->windowTitle(), "Orvane motor control software");
            EXPECT_EQ(qobject_cast<QMessageBox *>(box)->icon(), QMessageBox::Critical);
            box->close();
        });
        dialog->accept();
    });
    EXPECT_EQ(message, "Failed to store settings.");
}

TEST_F(PortWindowTest, ChangingThePortInTheDialogReopensOnTheNewDevice)
{
    storePort(pty.slavePath());
    clickPort();
    ASSERT_EQ(status(), "Port opened well");

    PtyPair other;
    runSettings([&](TComSetupFrm *dialog) {
        dialog->cbPort->setEditText(ToQString(other.slavePath())); // typed: the system does not list it
        dialog->accept();
    });
    // A reopen through the dialog leaves the caption at "Stop", while an open by the button gives
    // "Close port".
    EXPECT_EQ(caption(), "Stop");
    EXPECT_TRUE(form->btnSend->isEnabled());
    EXPECT_EQ(OpenError(pty.slavePath()), "") << "the first device was released";
    EXPECT_EQ(OpenError(other.slavePath()), "Unable to open com port (win error code: 16)");
    EXPECT_EQ(stored("Port"), ToQString(other.slavePath()));
}

TEST_F(PortWindowTest, BytesFromTheNodeChangeNothingOnScreen)
{
    storePort(pty.slavePath());
    clickPort();
    pty.write(std::string(1000, 'n') + "\r\n");
    // Runs the event loop for 100 ms, so that the port's notifications for these bytes have time
    // to arrive before the checks.
    QTest::qWait(100);
    EXPECT_EQ(status(), "Port opened well");
    EXPECT_EQ(caption(), "Close port");
    EXPECT_TRUE(form->btnSend->isEnabled());
}

TEST_F(PortWindowTest, ClosingTheWindowReleasesAnOpenPort)
{
    storePort(pty.slavePath());
    clickPort();
    ASSERT_EQ(OpenError(pty.slavePath()), "Unable to open com port (win error code: 16)");
    // Only the window is destroyed; the port object lives on in the fixture, so the release has to
    // come from the window's own closing and not from the port's destructor.
    form.reset();
    EXPECT_EQ(OpenError(pty.slavePath()), "");
}

TEST_F(PortWindowTest, TheStoredPortSurvivesTheDialogWhileItsAdapterIsUnplugged)
{
    storePort("ttyUSB7"); // not plugged in
    runSettings([](TComSetupFrm *dialog) {
        EXPECT_EQ(dialog->cbPort->currentText(), "ttyUSB7");
        EXPECT_EQ(dialog->lblPortInfo->text(), "not present");
        dialog->cbBaudRate->setCurrentText("19200");
        dialog->accept();
    });
    EXPECT_EQ(stored("Port"), "ttyUSB7");
    EXPECT_EQ(stored("BaudRate"), "19200");
}

TEST_F(PortWindowTest, ACustomRateFromTheDialogIsStoredAndUsed)
{
    storePort(pty.slavePath());
    runSettings([](TComSetupFrm *dialog) {
        dialog->cbBaudRate->setCurrentText("Custom");
        dialog->cbCustomBaudRate->setEditText("460800");
        dialog->accept();
    });
    EXPECT_EQ(stored("BaudRate"), "Custom");
    EXPECT_EQ(stored("CustomBaudRate"), "460800");
    clickPort();
    EXPECT_EQ(status(), "Port opened well");
    EXPECT_EQ(form->ComPort->Settings().BaudRate, brCustom);
    EXPECT_EQ(form->ComPort->Settings().CustomBaudRate, 460800);
}

TEST_F(PortWindowTest, TheStatusBarShowsTheConnectionWhileThePortIsOpen)
{
    // Two stop bits and hardware flow control make every part of the text show: 8 data bits, no
    // parity and 2 stop bits give 8N2, then RTS/CTS, a part left out when flow control is None.
    home.writeSettingsFile("[ComPort]\nPort=" + pty.slavePath()
                           + "\nBaudRate=115200\nDataBits=8\nStopBits=2\nParity=None\nFlowControl=Hardware\n");
    EXPECT_EQ(connection(), "") << "closed";
    clickPort();
    EXPECT_EQ(status(), "Port opened well") << "the status text is as it was";
    const QString shortName = ToQString(pty.slavePath()).mid(5); // pts/N: the device, under /dev
    EXPECT_EQ(connection(), shortName + " · 115200 8N2 RTS/CTS");

    runSettings([](TComSetupFrm *dialog) {
        dialog->cbBaudRate->setCurrentText("9600");
        dialog->cbDataBits->setCurrentText("8");
        dialog->cbStopBits->setCurrentText("1");
        dialog->cbFlowControl->setCurrentText("None");
        dialog->accept();
    });
    EXPECT_EQ(connection(), shortName + " · 9600 8N1") << "a change on the open port shows at once";

    PtyPair other;
    runSettings([&](TComSetupFrm *dialog) {
        dialog->cbPort->setEditText(ToQString(other.slavePath()));
        dialog->accept();
    });
    EXPECT_EQ(connection(), ToQString(other.slavePath()).mid(5) + " · 9600 8N1") << "reopened on the new device";

    clickPort();
    EXPECT_EQ(connection(), "");

    // A by-id name shows as the device it leads to, which tells two adapters apart; the
    // tool tip keeps it whole.
    QTemporaryDir byId;
    const QString link = byId.filePath("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    ASSERT_TRUE(QFile::link(ToQString(pty.slavePath()), link));
    storePort(QtText::ToUtf8(link));
    // Measured while no connection shows, to check that the long link name does not widen the
    // window.
    const int widthBefore = form->width();
    clickPort();
    ASSERT_EQ(status(), "Port opened well");
    EXPECT_EQ(connection(), shortName + " · 9600 8N1");
    EXPECT_EQ(form->ConnectionStatus->toolTip(), link + " · 9600 8N1");
    EXPECT_EQ(form->width(), widthBefore);
}

TEST_F(PortWindowTest, ALineSettingRefusedWhileOpenKeepsThePortOnItsOldLine)
{
    storePort(pty.slavePath());
    clickPort();
    ASSERT_EQ(status(), "Port opened well");

    QString message;
    runSettings([&](TComSetupFrm *dialog) {
        // A pseudo-terminal accepts the new rate but not the parity, so the refused change could
        // leave 19200 behind; the checks below make sure that neither half stays.
        dialog->cbBaudRate->setCurrentText("19200");
        dialog->cbParity->setCurrentText("Even"); // a pseudo-terminal drops parity
        OnNextModal([&](QWidget *box) {
            message = qobject_cast<QMessageBox *>(box)->text();
            box->close();
        });
        dialog->accept();
    });
    EXPECT_EQ(message, "SetCommState function failed (win error code: 22)") << "no full stop after a bracket";
    EXPECT_TRUE(form->ComPort->Connected());
    EXPECT_TRUE(form->btnSend->isEnabled());
    EXPECT_EQ(caption(), "Close port");
    EXPECT_EQ(stored("BaudRate"), "9600") << "nothing is stored";
    EXPECT_EQ(stored("Parity"), "None");

    termios line;
    // Read through the test's own descriptor, this is the device's real line and not the window's
    // record of it.
    ASSERT_EQ(::tcgetattr(pty.slaveFd(), &line), 0);
    EXPECT_EQ(::cfgetospeed(&line), B9600) << "the old line";
    EXPECT_EQ(line.c_cflag & PARENB, 0u);
    EXPECT_EQ(connection(), ToQString(pty.slavePath()).mid(5) + " · 9600 8N1");
}

TEST_F(PortWindowTest, APartialLoadWhileOpenAppliesWhatWasReadThenTellsOfIt)
{
    storePort(pty.slavePath());
    clickPort();
    PtyPair other;
    // Port is read before the unreadable rate and Parity after it, so the load ends with the new
    // port and the parity still at None from storePort.
    home.writeSettingsFile("[ComPort]\nPort=" + other.slavePath()
                           + "\nBaudRate=Custom\nCustomBaudRate=fast\nParity=Odd\n");

    QString captionAtTheMessage;
    std::string otherAtTheMessage;
    // Handlers serve modals in the order registered: this one takes the box, the next the dialog.
    // Looking from inside the box shows that the reopen came before the message, not after the
    // dialog.
    OnNextModal([&](QWidget *box) {
        EXPECT_EQ(qobject_cast<QMessageBox *>(box)->text(), "Cannot load port settings, use dialog box for set-up");
        captionAtTheMessage = caption();
        otherAtTheMessage = OpenError(other.slavePath());
        box->close();
    });
    bool dialogShown = false;
    OnNextModal([&](QWidget *dialog) {
        dialogShown = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    QTest::mouseClick(form->btpPortSetting, Qt::LeftButton);

    EXPECT_EQ(captionAtTheMessage, "Stop") << "the port read before the failure reopened first";
    EXPECT_EQ(otherAtTheMessage, "Unable to open com port (win error code: 16)");
    EXPECT_EQ(OpenError(pty.slavePath()), "") << "the first device was released";
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(form->ComPort->Settings().Parity.Bits, prNone) << "nothing after the failure is read";
}

TEST_F(PortWindowTest, BesideAnOpenErrorAHintSaysWhatItMeans)
{
    // A program elsewhere holds the port: the hint names it.
    QProcess holder;
    holder.setStandardInputFile(ToQString(pty.slavePath()));
    holder.start("sleep", {"30"});
    ASSERT_TRUE(holder.waitForStarted());
    storePort(pty.slavePath());
    // The pseudo-terminal is not exclusive to its holder: take it the way an open port is.
    PosixComPort otherPort;
    TfrmMain otherWindow{otherPort};
    QTest::mouseClick(otherWindow.btnStartStop, Qt::LeftButton);
    ASSERT_EQ(otherWindow.StatusText->text(), "Port opened well");

    clickPort();
    EXPECT_EQ(status(), "Error: Unable to open com port (win error code: 16)") << "the status text stays as it is";
    EXPECT_TRUE(hint().startsWith("In use by ")) << hint().toStdString();
    // The process number ties the hint to this very sleep and not to another one running on the
    // system.
    EXPECT_TRUE(hint().contains(QStringLiteral("sleep (process %1)").arg(holder.processId()))) << hint().toStdString();
    holder.kill();
    holder.waitForFinished();

    storePort("ttyNoSuchAdapter9");
    clickPort();
    EXPECT_EQ(status(), "Error: Unable to open com port (win error code: 2)");
    EXPECT_EQ(hint(), "No such port: the adapter is not plugged in, or another port is meant (Port Settings).");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->StatusText)->text(QAccessible::Name), status() + " " + hint())
        << "a screen reader hears the hint with the status";

    storePort(pty.slavePath(), "Custom"); // no CustomBaudRate: no code, no hint
    // Loading fails before the device is tried, so it does not matter that otherWindow still holds
    // it, and the hint of the failed open before must go.
    clickPort();
    EXPECT_EQ(status(), "Error: Failed to load settings");
    EXPECT_EQ(hint(), "");
}

} // namespace
