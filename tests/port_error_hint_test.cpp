// The hint beside a port error: what codes 2, 13 and 16 mean at the bench, and for a port
// in use, which program holds it.
#include "QtPrinters.h"
#include "PtyPair.h"

#include "DeviceHolders.h"
#include "PortErrorHint.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(PortErrorHint, SaysWhatACodeMeans)
{
    const struct {
        int code;
        const char *port;
        PortChoice choice;
        const char *hint;
    } cases[] = {
        {ENOENT, "", PortChoice::SetupDialog, "No port is chosen: choose one in Port Settings."},
        {ENOENT, "", PortChoice::CommandLine,
         "No port is chosen: give one with --port, or choose one in the window's Port Settings."},
        {ENOENT, "ttyUSB0", PortChoice::SetupDialog,
         "No such port: the adapter is not plugged in, or another port is meant (Port Settings)."},
        {ENOENT, "ttyUSB0", PortChoice::CommandLine,
         "No such port: the adapter is not plugged in, or another port is meant (--port)."},
        {EACCES, "ttyNoSuchAdapter9", PortChoice::SetupDialog,
         "No permission: add your user to the dialout group, then log in again."},
        {EIO, "ttyUSB0", PortChoice::SetupDialog, ""},
        {EINVAL, "ttyUSB0", PortChoice::CommandLine, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PortErrorHint(c.code, c.port, c.choice), c.hint) << c.code << " " << c.port;
}

// For a device the user may not open: the group that may, or that only its owner may.
TEST(PortErrorHint, NoPermissionNamesWhoMayOpenTheDevice)
{
    QTemporaryDir folder;
    const QString device = folder.filePath("ttyS9");
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const passwd *me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    // A group a user may be put in: dialout where root can give it, else the user's own.
    const group *dialout = ::geteuid() == 0 ? ::getgrnam("dialout") : ::getgrgid(::getegid());
    ASSERT_NE(dialout, nullptr);
    const QString owner = QString::fromLocal8Bit(me->pw_name);
    const QString groupName = QString::fromLocal8Bit(dialout->gr_name);

    const struct {
        gid_t group;
        mode_t mode;
        QString hint;
    } cases[] = {
        {dialout->gr_gid, 0660, "No permission: add your user to the " + groupName + " group, then log in again."},
        {dialout->gr_gid, 0640, "No permission: only its owner (" + owner + ") may open the device."},
        {dialout->gr_gid, 0600, "No permission: only its owner (" + owner + ") may open the device."},
        {0, 0660, "No permission: only its owner (" + owner + ") may open the device."}, // not root's group
    };
    for (const auto &c : cases) {
        if (c.group == 0 && ::geteuid() != 0)
            continue; // only root can give a file to root's group
        ASSERT_EQ(::chown(QFile::encodeName(device).constData(), static_cast<uid_t>(-1), c.group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(device).constData(), c.mode), 0);
        EXPECT_EQ(PortErrorHint(EACCES, device), c.hint) << c.group << " " << std::oct << c.mode;
    }
}

// A program holding the port, reached by its device path or by a link to it, as a
// /dev/serial/by-id name is.
class HeldPortTest : public testing::Test
{
public:
    void SetUp() override
    {
        holder.setStandardInputFile(pty.slavePath());
        holder.start("sleep", {"30"});
        ASSERT_TRUE(holder.waitForStarted());
        link = links.filePath("usb-Maker_Adapter_0001-if00-port0");
        ASSERT_TRUE(QFile::link(pty.slavePath(), link));
    }

    void TearDown() override
    {
        holder.kill();
        holder.waitForFinished();
    }

    PtyPair pty;
    QProcess holder;
    QTemporaryDir links;
    QString link;
};

TEST_F(HeldPortTest, TheHolderIsFoundByPathAndByLink)
{
    for (const QString &port : {pty.slavePath(), link}) {
        const QList<DeviceHolder> holders = DeviceHolders(port).holders;
        QStringList seen;
        for (const DeviceHolder &h : holders)
            seen << QStringLiteral("%1 %2").arg(h.program).arg(h.pid);
        EXPECT_TRUE(seen.contains(QStringLiteral("sleep %1").arg(holder.processId()))) << seen.join(", ").toStdString();
        EXPECT_TRUE(seen.contains(QStringLiteral("%1 %2")
                                      .arg(QCoreApplication::applicationFilePath().section('/', -1).left(15))
                                      .arg(QCoreApplication::applicationPid())))
            << "the test holds the pseudo-terminal too: " << seen.join(", ").toStdString();

        const QString hint = PortErrorHint(EBUSY, port);
        EXPECT_TRUE(hint.startsWith("In use by ")) << hint.toStdString();
        EXPECT_TRUE(hint.contains(QStringLiteral("sleep (process %1)").arg(holder.processId()))) << hint.toStdString();
        EXPECT_TRUE(hint.contains("this program")) << hint.toStdString();
        EXPECT_TRUE(hint.endsWith(": close the port there first.")) << hint.toStdString();
    }
}

TEST_F(HeldPortTest, AHolderNoOneCanSeeIsStillAProgram)
{
    EXPECT_TRUE(DeviceHolders("/dev/no-such-port").holders.isEmpty());
    EXPECT_EQ(PortErrorHint(EBUSY, "/dev/no-such-port"), "In use: another program holds the port.");
}

// A /proc of its own: `processes` folders of `descriptors` links each, the last process
// holding `device`.
void MakeProcTree(const QString &root, int processes, int descriptors, const QString &device)
{
    for (int p = 1; p <= processes; ++p) {
        const QString folder = QStringLiteral("%1/%2").arg(root).arg(p);
        ASSERT_TRUE(QDir().mkpath(folder + "/fd"));
        QFile comm(folder + "/comm");
        ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
        comm.write(p == processes ? "holder\n" : "busy\n");
        for (int d = 0; d < descriptors; ++d) {
            const QString target = p == processes && d == descriptors - 1 ? device : QStringLiteral("/dev/null");
            ASSERT_TRUE(QFile::link(target, QStringLiteral("%1/fd/%2").arg(folder).arg(d)));
        }
    }
}

// Time in step with the descriptors, whatever their number, and never more than its budget.
TEST(DeviceHolderScan, CostsLinearTimeAndKeepsToItsBudget)
{
    PtyPair pty;
    const QString device = QFileInfo(pty.slavePath()).canonicalFilePath();
    double msPerProcess[2] = {};
    const int sizes[2] = {200, 800};
    for (int i = 0; i < 2; ++i) {
        QTemporaryDir proc;
        MakeProcTree(proc.path(), sizes[i], 100, device);
        QElapsedTimer clock;
        clock.start();
        const DeviceHolderScan scan = DeviceHolders(pty.slavePath(), proc.path());
        msPerProcess[i] = double(clock.nsecsElapsed()) / 1e6 / sizes[i];
        ASSERT_EQ(scan.holders.size(), 1);
        EXPECT_EQ(scan.holders[0].pid, sizes[i]);
        EXPECT_EQ(scan.holders[0].program, "holder");
        EXPECT_TRUE(scan.complete);
        if (i == 1) {
            clock.restart();
            const DeviceHolderScan cut = DeviceHolders(pty.slavePath(), proc.path(), std::chrono::milliseconds(1));
            EXPECT_LT(clock.elapsed(), 200) << "a budget of 1 ms";
            EXPECT_FALSE(cut.complete);
        }
    }
    EXPECT_LT(msPerProcess[1], 3 * msPerProcess[0] + 0.05) << "per process: " << msPerProcess[0] << " ms at "
                                                            << sizes[0] << ", " << msPerProcess[1] << " at " << sizes[1];
}

} // namespace
