// The Qt window's reopen of a lost adapter, through its event loop: a pseudo-terminal
// behind by-id-style links in a private folder standing in for /dev and /dev/serial/by-id
// (watched by the platform's watch there) is lost, and a new one comes under the same
// links, or another adapter under the port's name; Enter goes through the window.
#include "QtPrinters.h"
#include "TestSupport.h"

#include "ConfigHome.h"
#include "PtyPair.h"

#include "ComMainForm.h"
#include "CutLineFiles.h"
#include "PortHintLabel.h"
#include "PosixComPort.h"
#include "PosixDeviceWatch.h"
#include "Termios.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <memory>

namespace {

// Link names without a folder: plug() and unplug() put byId() in front of them, while the hint
// text shows the bare name.
const char *const AdapterA = "usb-Tarvelle_Bench_Node_A0001-if00-port0";
const char *const AdapterB = "usb-Tarvelle_Bench_Node_B0002-if00-port0";

// SetUp() builds a private device tree, a settings file naming a port in it, a watch on its by-id
// folder and a window using both. A test then plugs and unplugs pseudo-terminals there and lets
// the event loop carry the news to the window. The window is the last member because it holds on
// to the port and the watch, which must outlive it.
class ReplugWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        ::mkdir(dev().c_str(), 0700);
        // Comes before the watch is made, so the by-id folder already exists when watching starts.
        plug(AdapterA);
        home.writeSettingsFile("[ComPort]\nPort=" + portName()
                               + "\nBaudRate=9600\nStopBits=1\nDataBits=8\nParity=None\nFlowControl=None\n");
        watch = std::make_unique<PosixDeviceWatch>(DeviceFolders{byId(), m_root.filePath("sys")});
        form = std::make_unique<TfrmMain>(port, nullptr, watch.get());
        // A fatal failure here makes gtest skip the test body, so no test runs against a window
        // that is not active.
        ASSERT_TRUE(ShowActive(*form));
    }
    void TearDown() override
    {
        // The window goes first, while XDG_RUNTIME_DIR still names the private folder.
        form.reset();
        qputenv("XDG_RUNTIME_DIR", m_runtimeBefore);
    }

    std::string dev() const { return m_root.filePath("dev"); }
    std::string byId() const { return dev() + "/serial/by-id"; }
    std::string portName() const { return dev() + "/ttyUSB0"; }

    // As udev makes an adapter's names: its node, then its by-id link.
    void plug(const char *adapter)
    {
        // The results of the calls below are ignored: on a second plug the folders are there
        // already and mkdir just fails. The links, however, must have been removed by unplug(), as
        // symlink does not replace an existing one.
        pty = std::make_unique<PtyPair>();
        ::symlink(pty->slavePath().c_str(), portName().c_str());
        ::mkdir((dev() + "/serial").c_str(), 0700);
        ::mkdir(byId().c_str(), 0700);
        ::symlink(pty->slavePath().c_str(), (byId() + '/' + adapter).c_str());
    }
    void unplug()
    {
        // Closing the master hangs up the slave side, which is how an open port learns of the
        // loss; the links disappear after that.
        pty->closeMaster();
        ::unlink(portName().c_str());
        // Tries both names, so it need not know which adapter was plugged; unlinking the absent
        // one fails without effect.
        for (const char *adapter : {AdapterA, AdapterB})
            ::unlink((byId() + '/' + adapter).c_str());
    }

    void clickPort() { QTest::mouseClick(form->btnStartStop, Qt::LeftButton); }
    QString status() const { return form->StatusText->text(); }
    // A hidden label counts as an empty hint, whatever text it still holds.
    QString hint() const { return form->StatusHint->isVisible() ? form->StatusHint->text() : QString(); }

    QTemporaryDir m_runtime;
    QByteArray m_runtimeBefore;
    TempFolder m_root;
    TempConfigHome home;
    std::unique_ptr<PtyPair> pty;
    PosixComPort port;
    std::unique_ptr<PosixDeviceWatch> watch;
    std::unique_ptr<TfrmMain> form;
};

const QString Lost = QStringLiteral("Error: Device lost, port closed");
const QString Waiting = QStringLiteral("Waiting for %1 to come back: the port reopens by itself.").arg(AdapterA);

TEST_F(ReplugWindowTest, TheSameAdapterBackIsReopenedAndEnterGoesAfterTheGuard)
{
    // The device as a write that timed out left it: marked, as the platform keeps marks.
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, whose
        // hang-up would signal the process.
        const int fd = ::open(pty->slavePath().c_str(), O_RDWR | O_NOCTTY);
        CutLineFiles().SetCut(Termios::Identity(fd), true);
        ::close(fd);
    }
    clickPort();
    ASSERT_EQ(status(), "Port opened well");
    unplug();
    QTRY_COMPARE_WITH_TIMEOUT(status(), Lost, 5000);
    EXPECT_EQ(form->btnStartStop->text(), "Start");
    EXPECT_FALSE(form->btnSend->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(hint(), Waiting, 5000);

    QElapsedTimer back;
    plug(AdapterA);
    // The clock starts once plug() has returned. The compare below polls, so the printed time is
    // an upper bound that includes its polling step.
    back.start();
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Port opened well"), 5000);
    std::cout << "reopened " << back.nsecsElapsed() / 1000 << " us after the adapter's by-id link came back\n";
    EXPECT_EQ(form->btnStartStop->text(), "Close port");
    EXPECT_TRUE(form->btnSend->isEnabled());
    EXPECT_EQ(hint(), "");
    EXPECT_EQ(pty->readAll(100), "") << "the reopen sends nothing";

    PressReturnIn(form->cbValues);
    EXPECT_EQ(status(), "Command sent");
    // Twelve bytes: the guard "!\r\n" is 3 and the command "10 P 0 \r\n" is 9.
    EXPECT_EQ(pty->read(12), "!\r\n10 P 0 \r\n") << "the line the loss cut is guarded";
}

TEST_F(ReplugWindowTest, AnotherAdapterOnTheNameIsNotOpened)
{
    clickPort();
    ASSERT_EQ(status(), "Port opened well");
    unplug();
    QTRY_COMPARE_WITH_TIMEOUT(status(), Lost, 5000);
    plug(AdapterB);
    const QString different =
        QStringLiteral("The device on %1 is a different one, not opened. ").arg(QString::fromStdString(portName())) + Waiting;
    QTRY_COMPARE_WITH_TIMEOUT(hint(), different, 5000);
    // The hint is already right at this point; the wait gives a wrong reopen time to show itself
    // before the port is checked.
    QTest::qWait(200);
    EXPECT_EQ(status(), Lost);
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(form->btnSend->isEnabled());
}

TEST_F(ReplugWindowTest, APortTheUserClosedStaysClosed)
{
    clickPort();
    // The same button opens and closes, so this second click is the user's own close.
    clickPort();
    ASSERT_EQ(status(), "Port closed well");
    unplug();
    plug(AdapterA);
    QTest::qWait(300);
    EXPECT_EQ(status(), "Port closed well");
    EXPECT_FALSE(port.Connected());
}

} // namespace
