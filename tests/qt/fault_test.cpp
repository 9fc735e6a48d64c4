// What users do to a bench tool: pull the adapter, share the port, damage the settings
// file, fill the disk, paste anything. The tool keeps answering and says what happened.
#include "QtPrinters.h"
#include "TestSupport.h"

#include "ConfigHome.h"
#include "PtyPair.h"

#include "ComMainForm.h"
#include "HexEdits.h"
#include "PosixComPort.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A path of the kit's as Qt takes it.
QString q(const std::string &path)
{
    return QString::fromStdString(path);
}

// How the probe program runs: as this user, as a user without rights to root's files,
// or with no room to write a single byte (as on a full disk).
enum class As { Me, Nobody, NoFileSpace };

class ProbeRunner
{
public:
    explicit ProbeRunner(const TempConfigHome &home) : m_home(home) {}

    QString run(As as, const QStringList &args) const
    {
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", q(m_home.path()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        probe.setProcessEnvironment(env);
        QStringList command = QStringList{PORT_PROBE} + args;
        if (as == As::Nobody)
            command = QStringList{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"} + command;
        if (as == As::NoFileSpace)
            command = QStringList{"bash", "-c", "ulimit -f 0; trap '' XFSZ; exec \"$0\" \"$@\""} + command;
        probe.start(command.takeFirst(), command);
        if (!probe.waitForFinished(10000)) {
            probe.kill();
            probe.waitForFinished();
            return "<probe timed out>";
        }
        return QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
    }

private:
    const TempConfigHome &m_home;
};

class FaultTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ShowActive(form));
    }

    void storePort(const std::string &port)
    {
        home.writeSettingsFile("[ComPort]\nPort=" + port + "\nBaudRate=9600\n");
    }

    void clickPort() { QTest::mouseClick(form.btnStartStop, Qt::LeftButton); }
    QString status() const { return form.StatusText->text(); }
    QByteArray settingsFile() const
    {
        QFile f(q(home.settingsFile()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    TempConfigHome home;
    ProbeRunner probe{home};
    PosixComPort port;
    TfrmMain form{port};
};

TEST_F(FaultTest, APulledAdapterClosesThePortAndItOpensAgainOnceBack)
{
    // The stored port is a link, as /dev/serial/by-id names are; the device behind it goes
    // and comes back, as a replugged adapter does.
    const QString link = q(home.path()) + "/adapter";
    auto adapter = std::make_unique<PtyPair>();
    ASSERT_TRUE(QFile::link(q(adapter->slavePath()), link));
    storePort(link.toStdString());
    clickPort();
    ASSERT_EQ(status(), "Port opened well");

    adapter->closeMaster();
    QTRY_COMPARE(status(), QStringLiteral("Error: Device lost, port closed"));
    EXPECT_FALSE(form.btnSend->isEnabled());
    EXPECT_EQ(form.btnStartStop->text(), "Start");

    const double before = CpuMilliseconds();
    QTest::qWait(2000);
    EXPECT_LT(CpuMilliseconds() - before, 40.0) << "idle after the loss: no core burnt";

    adapter = std::make_unique<PtyPair>();
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(q(adapter->slavePath()), link));
    clickPort();
    EXPECT_EQ(status(), "Port opened well");
    QTest::mouseClick(form.btnSend, Qt::LeftButton);
    EXPECT_EQ(adapter->read(9), "10 P 0 \r\n");
}

TEST_F(FaultTest, APortHeldByAnotherProcessIsBusyAndFreeOnceItDies)
{
    PtyPair pty;
    storePort(pty.slavePath());
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", q(home.path()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    holder.setProcessEnvironment(env);
    holder.start(PORT_PROBE, {"hold"});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readAllStandardOutput().trimmed(), "holding");

    clickPort();
    EXPECT_EQ(status(), "Error: Unable to open com port (win error code: 16)");

    holder.kill(); // SIGKILL to its PID: no chance to tidy up
    ASSERT_TRUE(holder.waitForFinished(5000));
    clickPort();
    EXPECT_EQ(status(), "Port opened well") << "no lock outlives its holder";
}

TEST_F(FaultTest, ADeviceTheUserMayNotOpenIsRefusedWithCode13)
{
    PtyPair pty;
    storePort(pty.slavePath());
    As as = As::Me;
    if (geteuid() == 0) {
        // Root opens anything; the device stays root's while a user without rights tries.
        ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
        as = As::Nobody;
    } else {
        ASSERT_EQ(chmod(pty.slavePath().c_str(), 0), 0);
    }
    EXPECT_EQ(probe.run(as, {"open"}), "Error: Unable to open com port (win error code: 13)");
}

TEST_F(FaultTest, AUserWhoIsNotRootOpensAgainWhileTheNodeKeepsItsEndOpen)
{
    // The exclusive flag belongs to the tty and outlives a close while the node's side is
    // open (the test's own descriptor here, scripts/demo's simulator in use); root ignores it.
    PtyPair pty;
    storePort(pty.slavePath());
    As as = As::Me;
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
        ASSERT_EQ(chmod(pty.slavePath().c_str(), 0666), 0);
        as = As::Nobody;
    }
    EXPECT_EQ(probe.run(as, {"reopen"}), "Port opened well");
}

TEST_F(FaultTest, DamagedSettingsFilesLoadAsTheyCanAndAreRepairedByTheNextStore)
{
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919) % 256);
    const struct {
        const char *what;
        std::string contents;
        const char *loadError; // nullptr: loads
        const char *port;      // the port after loading
        bool setAside;         // damaged, so the store keeps it beside before replacing it
    } cases[] = {
        {"empty", "", nullptr, "", false},
        {"binary garbage", garbage, nullptr, "", true},
        {"garbage before a good group", garbage + "\n[ComPort]\nPort=ttyS3\n", nullptr, "ttyS3", true},
        // over 1 MB: damaged, and not read at all
        {"10 MB of one line", "[ComPort]\nPort=ttyS3\n" + std::string(10 << 20, 'x'), "Failed to load settings", "COM1",
         true},
        {"duplicate keys: the last one holds", "[ComPort]\nPort=ttyS1\nPort=ttyS2\n", nullptr, "ttyS2", false},
        {"a comma in a text", "[ComPort]\nPort=a,b\n", nullptr, "a,b", false},
        {"bytes for a text", "[ComPort]\nPort=@ByteArray(ttyS1)\n", "Failed to load settings", "COM1", false},
        {"a number for a text", "[ComPort]\nPort=ttyS1\nParity=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)\n",
         "Failed to load settings", "ttyS1", false},
        {"an unclosed group", "[ComPort\nPort=ttyS1\n", "Failed to load settings", "ttyS1", true},
    };
    for (const auto &c : cases) {
        home.writeSettingsFile(c.contents);
        PosixComPort port;
        QElapsedTimer clock;
        clock.start();
        std::string error;
        try {
            port.LoadSettings(WindowSettingsPath);
        } catch (const EComPort &e) {
            error = e.message();
        }
        EXPECT_LT(clock.elapsed(), 1000) << c.what;
        EXPECT_EQ(error, c.loadError ? c.loadError : "") << c.what;
        EXPECT_EQ(port.Settings().Port, c.port) << c.what;

        TComSettings good = port.Settings();
        good.Port = "ttyGood0";
        port.SetSettings(good);
        EXPECT_NO_THROW(port.StoreSettings(WindowSettingsPath)) << c.what;
        PosixComPort reader;
        EXPECT_NO_THROW(reader.LoadSettings(WindowSettingsPath)) << c.what;
        EXPECT_EQ(reader.Settings().Port, "ttyGood0") << c.what;

        // A file that could not be parsed is kept beside, as it was, up to what a load reads.
        QFile aside(q(home.settingsFile() + ".damaged"));
        if (aside.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(aside.readAll().toStdString(), c.contents.substr(0, 1 << 20)) << c.what;
        }
        EXPECT_EQ(aside.exists(), c.setAside) << c.what;
        aside.remove();
    }
}

TEST_F(FaultTest, ADamagedFileFailsEveryOpenAndEveryPortSettings)
{
    // Its record names a port that opens: a load that missed the damage would open it.
    PtyPair pty;
    home.writeSettingsFile("[ComPort]\nPort=" + pty.slavePath() + "\n[Unclosed\n");
    for (int click = 1; click <= 2; ++click) {
        clickPort();
        EXPECT_EQ(status(), "Error: Failed to load settings") << click;
        EXPECT_FALSE(form.ComPort->Connected()) << click;
    }
    const QString message = MessageBoxTextDuring([&] {
        OnNextModal([](QWidget *dialog) { dialog->close(); });
        QTest::mouseClick(form.btpPortSetting, Qt::LeftButton);
    });
    EXPECT_EQ(message, "Cannot load port settings, use dialog box for set-up");
}

TEST_F(FaultTest, ADirectoryInTheWayReadsAsNothingStoredAndFailsToStore)
{
    ASSERT_TRUE(QDir().mkpath(q(home.settingsFile())));
    EXPECT_EQ(probe.run(As::Me, {"load"}), "loaded port=");
    EXPECT_EQ(probe.run(As::Me, {"store", "ttyS1"}), "Failed to store settings");
    EXPECT_TRUE(QFileInfo(q(home.settingsFile())).isDir());
}

// Everything under a folder as the file system has it, links never followed and nothing
// opened but plain files: each entry's type, owner and mode, and its contents, link target
// or device number.
QMap<QString, QString> describeTree(const QString &folder)
{
    QMap<QString, QString> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        QString what = QStringLiteral("owner %1 mode %2 ").arg(st.st_uid).arg(st.st_mode, 0, 8);
        if (S_ISLNK(st.st_mode)) {
            what += "link to " + QFileInfo(path).symLinkTarget();
        } else if (S_ISREG(st.st_mode)) {
            QFile file(path);
            what += "file ";
            what += file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex()) : "<unreadable>";
        } else if (S_ISCHR(st.st_mode)) {
            what += QStringLiteral("device %1:%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
        }
        entries[QDir(folder).relativeFilePath(path)] = what;
    }
    return entries;
}

// What the window and a store do with a settings path that is no settings file of the
// user's, as root (who may write anything) and as a user without rights: nothing there is
// replaced or blocks, and each step says what went wrong.
TEST_F(FaultTest, WhatIsNoSettingsFileOfTheUsersIsNeverReplacedAndNeverBlocks)
{
    const bool root = geteuid() == 0;
    const passwd *nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const QString settings = q(home.settingsFile());
    const QString folder = QFileInfo(settings).path();
    const QString outside = q(home.path()) + "/outside";
    const QByteArray theirs = "[ComPort]\nPort=ttyTheirs0\nBaudRate=2400\n";

    const auto makeFile = [](const QString &path, const QByteArray &contents) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    };
    const QString cannotLoad = "Cannot load port settings, use dialog box for set-up";
    const QString cannotStore = "Failed to store settings.";
    const struct {
        const char *what;
        std::function<void(As runAs)> make; // puts it in place, as root when the test is
        bool needsRoot;
        QString openStatus;
        QStringList boxes; // Port Settings' message boxes, in order
    } cases[] = {
        {"a link to a device",
         [&](As) {
             // A device node of its own, as /dev/zero: never one of the system's.
             const QString device = outside + "/zero";
             if (root) {
                 ASSERT_EQ(::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
             }
             ASSERT_TRUE(QFile::link(root ? device : "/dev/null", settings));
         },
         false, "Error: Failed to load settings", {cannotLoad, cannotStore}},
        {"a FIFO", [&](As) { ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0666), 0); }, false,
         "Error: Failed to load settings", {cannotLoad, cannotStore}},
        {"a link to a FIFO",
         [&](As) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(outside + "/fifo").constData(), 0666), 0);
             ASSERT_TRUE(QFile::link(outside + "/fifo", settings));
         },
         false, "Error: Failed to load settings", {cannotLoad, cannotStore}},
        {"a directory", [&](As) { ASSERT_TRUE(QDir().mkpath(settings)); }, false,
         "Error: Unable to open com port (win error code: 2)", {cannotStore}},
        {"another user's file",
         [&](As runAs) {
             makeFile(settings, theirs);
             // root's file for the user without rights; for root, that user's
             if (runAs == As::Me) {
                 ASSERT_EQ(::chown(QFile::encodeName(settings).constData(), nobody->pw_uid, nobody->pw_gid), 0);
             }
         },
         true, "Error: Unable to open com port (win error code: 2)", {cannotStore}},
        {"a link to another user's settings file",
         [&](As runAs) {
             makeFile(outside + "/theirs.ini", theirs);
             if (runAs == As::Me) {
                 ASSERT_EQ(::chown(QFile::encodeName(outside + "/theirs.ini").constData(), nobody->pw_uid,
                                   nobody->pw_gid), 0);
             }
             ASSERT_TRUE(QFile::link(outside + "/theirs.ini", settings));
         },
         true, "Error: Unable to open com port (win error code: 2)", {cannotStore}},
        {"a link to a damaged file",
         [&](As) {
             makeFile(outside + "/passwd", "root:x:0:0:root:/root:/bin/bash\n[ComPort\nPort=ttyS1\n");
             ASSERT_TRUE(QFile::link(outside + "/passwd", settings));
         },
         false, "Error: Failed to load settings", {cannotLoad, cannotStore}},
    };

    std::vector<As> runs{As::Me};
    if (root)
        runs.push_back(As::Nobody);
    for (const As runAs : runs) {
        for (const auto &c : cases) {
            const std::string what = std::string(c.what) + (runAs == As::Nobody ? ", as a user without rights" : "");
            if (c.needsRoot && !root)
                continue;
            QDir(folder).removeRecursively();
            QDir(outside).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(QDir().mkpath(outside));
            // Open to the user without rights, so only the rules keep the files as they are.
            ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
            ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0777), 0);
            ASSERT_EQ(chmod(QFile::encodeName(outside).constData(), 0777), 0);
            c.make(runAs);
            if (HasFatalFailure())
                return;
            if (runAs == As::Nobody) {
                // What the user without rights owns stays theirs, as "Me" makes it root's.
                for (const QString &name : {folder, outside})
                    ASSERT_EQ(::chown(QFile::encodeName(name).constData(), 0, 0), 0);
            }
            const QMap<QString, QString> before = describeTree(q(home.path()));

            QElapsedTimer clock;
            clock.start();
            EXPECT_EQ(probe.run(runAs, {"open"}), c.openStatus) << what;
            EXPECT_EQ(probe.run(runAs, {"settings"}), (c.boxes + QStringList{"done"}).join('\n')) << what;
            EXPECT_EQ(probe.run(runAs, {"store", "ttyNew0"}), "Failed to store settings") << what;
            EXPECT_LT(clock.elapsed(), 9000) << what << ": nothing blocks";
            EXPECT_EQ(describeTree(q(home.path())), before) << what << ": nothing replaced, nothing added";
        }
    }
}

TEST_F(FaultTest, AFailedStoreLeavesThePreviousFileWhole)
{
    home.writeSettingsFile("[ComPort]\nPort=ttyGood0\nBaudRate=19200\n");
    const QByteArray good = settingsFile();
    const QString folder = QFileInfo(q(home.settingsFile())).path();

    EXPECT_EQ(probe.run(As::NoFileSpace, {"store", "ttyNew0"}), "Failed to store settings");
    EXPECT_EQ(settingsFile(), good) << "full disk";

    if (geteuid() == 0) {
        // Read-only for the user who stores; root would write anyway.
        ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
        EXPECT_EQ(probe.run(As::Nobody, {"store", "ttyNew0"}), "Failed to store settings");
        EXPECT_EQ(settingsFile(), good) << "read-only folder";
        EXPECT_EQ(probe.run(As::Nobody, {"load"}), "loaded port=ttyGood0");

        // A file the user cannot read holds nothing for that user.
        ASSERT_EQ(chmod(home.settingsFile().c_str(), 0600), 0);
        EXPECT_EQ(probe.run(As::Nobody, {"load"}), "loaded port=");
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"Orvane.ini"}))
        << "no temporary file left";
}

TEST_F(FaultTest, AMegabytePastedIntoTheValueBoxIsRefusedAtOnce)
{
    PtyPair pty;
    storePort(pty.slavePath());
    clickPort();
    const int width = form.width();
    form.cbValues->setEditText("7");

    for (const char fill : {'1', 'z', '0'}) {
        QGuiApplication::clipboard()->setText(QString(1 << 20, QChar(fill)) + "200");
        QElapsedTimer clock;
        clock.start();
        form.cbValues->lineEdit()->setFocus();
        form.cbValues->lineEdit()->selectAll();
        QTest::keyClick(form.cbValues->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        PressReturnIn(form.cbValues->lineEdit());
        QCoreApplication::processEvents(); // and the status bar is laid out and drawn
        EXPECT_LT(clock.elapsed(), 1000) << fill << ": well under a second, even under the sanitizers";
        EXPECT_EQ(form.cbValues->currentText(), "7") << fill << ": the box keeps what it had";
        EXPECT_EQ(status(), "Command sent") << fill;
        EXPECT_EQ(pty.readAll(50), "10 P 7 \r\n") << fill << ": what the box shows, never a cut paste";
        EXPECT_EQ(form.width(), width);
    }
    EXPECT_EQ(form.cbValues->count(), 2);
}

TEST_F(FaultTest, ControlAndNonAsciiCharactersInTheValueAreNeverSent)
{
    PtyPair pty;
    storePort(pty.slavePath());
    clickPort();
    const QString texts[] = {
        "1\t", "\t1", "\x01", "12\r\n", "1\u00A0", "\uFF11\uFF12", "\u0661", "$1\u200B", "\u00B2", QStringLiteral("0x1") + QChar(0),
    };
    for (const QString &text : texts) {
        form.cbValues->setEditText(text);
        PressReturnIn(form.cbValues->lineEdit());
        EXPECT_TRUE(status().startsWith("Error: '")) << text.toStdString();
    }
    EXPECT_EQ(pty.readAll(50), std::string());
}

TEST_F(FaultTest, TheAddressFieldRefusesMoreThan255CharactersWhateverTheRoute)
{
    const QString flood = QString(1000, u'0') + "1F"; // cut to 255, it would be 0
    THexEdit *address = form.niAddress;
    const QString before = address->text();

    address->setText(flood);
    EXPECT_EQ(address->text(), before) << "set";

    address->insert(flood);
    EXPECT_EQ(address->text(), before) << "insert";

    QGuiApplication::clipboard()->setText(flood);
    address->paste();
    EXPECT_EQ(address->text(), before) << "context-menu paste";

    QMimeData dropped;
    dropped.setText(flood);
    const QPoint at(5, address->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(address, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(address, &move);
    QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(address, &drop);
    EXPECT_EQ(address->text(), before) << "drop";

    const QString fits = QString(253, u'0') + "1F";
    address->setText(fits);
    EXPECT_EQ(address->text(), fits) << "255 characters are held whole";
}

} // namespace
