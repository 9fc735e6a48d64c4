// The hint beside a port error: what codes 2, 13 and 16 mean at the bench, and for a port
// in use, which program holds it.
#include "ChildProcess.h"
#include "ConfigHome.h"
#include "Files.h"
#include "PtyPair.h"

#include "DeviceHolders.h"
#include "PortTroubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    TempFolder folder;
    const std::string device = folder.filePath("ttyS9");
    Files::Write(device, "");
    const passwd *me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    // A group a user may be put in: dialout where root can give it, else the user's own.
    const group *dialout = ::geteuid() == 0 ? ::getgrnam("dialout") : ::getgrgid(::getegid());
    ASSERT_NE(dialout, nullptr);
    const std::string owner = me->pw_name;
    const std::string groupName = dialout->gr_name;

    const struct {
        gid_t group;
        mode_t mode;
        std::string hint;
    } cases[] = {
        {dialout->gr_gid, 0660, "No permission: add your user to the " + groupName + " group, then log in again."},
        {dialout->gr_gid, 0640, "No permission: only its owner (" + owner + ") may open the device."},
        {dialout->gr_gid, 0600, "No permission: only its owner (" + owner + ") may open the device."},
        {0, 0660, "No permission: only its owner (" + owner + ") may open the device."}, // not root's group
    };
    for (const auto &c : cases) {
        if (c.group == 0 && ::geteuid() != 0)
            continue; // only root can give a file to root's group
        ASSERT_EQ(::chown(device.c_str(), static_cast<uid_t>(-1), c.group), 0);
        ASSERT_EQ(::chmod(device.c_str(), c.mode), 0);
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
        // sleep with the port as its standard input, as a program holding it open.
        holder = std::make_unique<ChildProcess>("/bin/sh", std::vector<std::string>{"-c", "exec sleep 30 <\"$0\"", pty.slavePath()});
        link = links.filePath("usb-Maker_Adapter_0001-if00-port0");
        ASSERT_EQ(::symlink(pty.slavePath().c_str(), link.c_str()), 0);
        // The shell opens the port and becomes sleep.
        const std::string comm = "/proc/" + std::to_string(holder->pid()) + "/comm";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Files::Contents(comm) != "sleep\n" && std::chrono::steady_clock::now() < deadline)
            ::usleep(5000);
        ASSERT_EQ(Files::Contents(comm), "sleep\n");
    }

    PtyPair pty;
    std::unique_ptr<ChildProcess> holder; // stopped by its process id when the test ends
    TempFolder links;
    std::string link;
};

// This program's name as the kernel keeps it (at most 15 characters).
std::string thisProgram()
{
    return std::filesystem::read_symlink("/proc/self/exe").filename().string().substr(0, 15);
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(HeldPortTest, TheHolderIsFoundByPathAndByLink)
{
    for (const std::string &port : {pty.slavePath(), link}) {
        const std::vector<DeviceHolder> holders = DeviceHolders(port).holders;
        std::vector<std::string> seen;
        std::string seenText;
        for (const DeviceHolder &h : holders) {
            seen.push_back(h.program + " " + std::to_string(h.pid));
            seenText += seen.back() + ", ";
        }
        const auto saw = [&seen](const std::string &who) { return std::find(seen.begin(), seen.end(), who) != seen.end(); };
        EXPECT_TRUE(saw("sleep " + std::to_string(holder->pid()))) << seenText;
        EXPECT_TRUE(saw(thisProgram() + " " + std::to_string(::getpid())))
            << "the test holds the pseudo-terminal too: " << seenText;

        const std::string hint = PortErrorHint(EBUSY, port);
        EXPECT_TRUE(hint.starts_with("In use by ")) << hint;
        EXPECT_TRUE(contains(hint, "sleep (process " + std::to_string(holder->pid()) + ")")) << hint;
        EXPECT_TRUE(contains(hint, "this program")) << hint;
        EXPECT_TRUE(hint.ends_with(": close the port there first.")) << hint;
    }
}

TEST_F(HeldPortTest, AHolderNoOneCanSeeIsStillAProgram)
{
    EXPECT_TRUE(DeviceHolders("/dev/no-such-port").holders.empty());
    EXPECT_EQ(PortErrorHint(EBUSY, "/dev/no-such-port"), "In use: another program holds the port.");
}

// A /proc of its own: `processes` folders of `descriptors` links each, the last process
// holding `device`.
void MakeProcTree(const std::string &root, int processes, int descriptors, const std::string &device)
{
    for (int p = 1; p <= processes; ++p) {
        const std::string folder = root + "/" + std::to_string(p);
        ASSERT_TRUE(std::filesystem::create_directories(folder + "/fd"));
        Files::Write(folder + "/comm", p == processes ? "holder\n" : "busy\n");
        for (int d = 0; d < descriptors; ++d) {
            const std::string target = p == processes && d == descriptors - 1 ? device : std::string("/dev/null");
            ASSERT_EQ(::symlink(target.c_str(), (folder + "/fd/" + std::to_string(d)).c_str()), 0);
        }
    }
}

// Time in step with the descriptors, whatever their number, and never more than its budget.
TEST(DeviceHolderScan, CostsLinearTimeAndKeepsToItsBudget)
{
    using Clock = std::chrono::steady_clock;
    PtyPair pty;
    const std::string device = std::filesystem::canonical(pty.slavePath()).string();
    double msPerProcess[2] = {};
    const int sizes[2] = {200, 800};
    for (int i = 0; i < 2; ++i) {
        TempFolder proc;
        MakeProcTree(proc.path(), sizes[i], 100, device);
        Clock::time_point start = Clock::now();
        const DeviceHolderScan scan = DeviceHolders(pty.slavePath(), proc.path());
        msPerProcess[i] = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / sizes[i];
        ASSERT_EQ(scan.holders.size(), 1u);
        EXPECT_EQ(scan.holders[0].pid, sizes[i]);
        EXPECT_EQ(scan.holders[0].program, "holder");
        EXPECT_TRUE(scan.complete);
        if (i == 1) {
            start = Clock::now();
            const DeviceHolderScan cut = DeviceHolders(pty.slavePath(), proc.path(), std::chrono::milliseconds(1));
            EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 200)
                << "a budget of 1 ms";
            EXPECT_FALSE(cut.complete);
        }
    }
    EXPECT_LT(msPerProcess[1], 3 * msPerProcess[0] + 0.05) << "per process: " << msPerProcess[0] << " ms at "
                                                            << sizes[0] << ", " << msPerProcess[1] << " at " << sizes[1];
}

} // namespace
