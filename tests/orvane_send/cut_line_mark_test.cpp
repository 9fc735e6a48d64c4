// A line cut short is guarded by the next orvane-send whatever its neighbours do to the
// mark's places: another user who takes /tmp/orvane-UID first, a runtime folder it cannot
// write, a full file system, a run without XDG_RUNTIME_DIR, a chmod of the terminal. Where
// no mark can be kept at all, the run that cut the line says so and fails.
//
// Run as another user (a uid no one has, through setpriv), since root may write anywhere.
#include "ChildProcess.h"

#include "ConfigHome.h"
#include "PortHints.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <functional>

namespace fs = std::filesystem;

namespace {

const std::string SendPath = ORVANE_SEND_PATH;

class CutLineMarkTest : public testing::Test
{
public:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root, to run orvane-send as another user";
        ASSERT_EQ(::chmod(m_base.path().c_str(), 0755), 0);
        home = makeFolder("home", 0700);
        runtime = makeFolder("runtime", 0700);
    }

    void TearDown() override
    {
        if (m_mounted)
            ::umount2(runtime.c_str(), MNT_DETACH);
        fs::remove_all(tmpPlace());
    }

    std::string makeFolder(const std::string &name, mode_t mode, uid_t owner = User)
    {
        const std::string path = m_base.filePath(name);
        fs::create_directory(path);
        EXPECT_EQ(::chown(path.c_str(), owner, owner), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }

    static std::string tmpPlace() { return "/tmp/orvane-" + std::to_string(User); }

    // A full file system as the runtime folder; false where none can be mounted.
    bool fillRuntime()
    {
        const std::string options = "size=64k,nr_inodes=2,mode=0700,uid=" + std::to_string(User);
        m_mounted = ::mount("tmpfs", runtime.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (m_mounted)
            ::close(::open((runtime + "/filler").c_str(), O_WRONLY | O_CREAT, 0600)); // the last inode
        return m_mounted;
    }

    // orvane-send as the user, with this environment (HOME and XDG_RUNTIME_DIR as given, ""
    // leaves one unset).
    ChildRun send(const PtyPair &pty, const std::vector<std::string> &args, const std::string &input,
                  const std::string &runtimeDir, const std::string &homeDir)
    {
        std::vector<std::string> argv = {"--reuid=" + std::to_string(User), "--regid=" + std::to_string(User),
                                         "--clear-groups", "/usr/bin/env", "-u", "XDG_RUNTIME_DIR", "-u", "HOME",
                                         "-u", "XDG_STATE_HOME"};
        if (!runtimeDir.empty())
            argv.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
        if (!homeDir.empty())
            argv.push_back("HOME=" + homeDir);
        argv.insert(argv.end(), {SendPath, "--port", pty.slavePath()});
        argv.insert(argv.end(), args.begin(), args.end());
        return RunChild("/usr/bin/setpriv", argv, input, 20000);
    }

    // Cuts a line on the terminal, which no one reads: it fills, and the line being written
    // when the write times out goes in part. Returns that run.
    ChildRun cutALine(PtyPair &pty, const std::string &runtimeDir, const std::string &homeDir)
    {
        // Where the terminal fills up is the kernel's; an address of another length moves the
        // line ends should one fall exactly there.
        for (const char *address : {"10", "100", "1000"}) {
            std::string script;
            for (int value = 0; value < 4000; ++value)
                script += std::string(address) + " P " + std::to_string(value) + "\n";
            const ChildRun run = send(pty, {}, script, runtimeDir, homeDir);
            const std::string held = pty.readAll(50);
            if (run.status == 1 && run.err.find("Write timed out") != std::string::npos && !held.ends_with('\n'))
                return run;
        }
        ADD_FAILURE() << "no line was cut";
        return {};
    }

    static constexpr uid_t User = 64917; // in no password database
    TempFolder m_base{"orvane-mark-test"};
    std::string home;
    std::string runtime;
    bool m_mounted = false;
};

TEST_F(CutLineMarkTest, TheNextRunGuardsTheCutLineWhateverTheNeighboursDid)
{
    const struct {
        const char *what;
        std::function<bool(CutLineMarkTest &)> arrange; // false: cannot be arranged here
        bool runtimeForTheCut;
        bool runtimeForTheNext;
        std::function<void(const PtyPair &)> between = {};
    } cases[] = {
        {"another user's folder at /tmp/orvane-UID",
         [](CutLineMarkTest &) {
             return ::mkdir(tmpPlace().c_str(), 0777) == 0 && ::chmod(tmpPlace().c_str(), 0777) == 0
                    && ::chown(tmpPlace().c_str(), User + 1, User + 1) == 0;
         },
         false, false},
        {"another user's link at /tmp/orvane-UID",
         [](CutLineMarkTest &t) {
             const std::string theirs = t.makeFolder("theirs", 0777, User + 1);
             return ::symlink(theirs.c_str(), tmpPlace().c_str()) == 0
                    && ::lchown(tmpPlace().c_str(), User + 1, User + 1) == 0;
         },
         false, false},
        {"another user's file at /tmp/orvane-UID",
         [](CutLineMarkTest &) {
             const int fd = ::open(tmpPlace().c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
             return fd >= 0 && ::fchown(fd, User + 1, User + 1) == 0 && ::close(fd) == 0;
         },
         false, false},
        {"a runtime folder of mode 0500", [](CutLineMarkTest &t) { return ::chmod(t.runtime.c_str(), 0500) == 0; },
         true, true},
        {"a runtime folder on a full file system", [](CutLineMarkTest &t) { return t.fillRuntime(); }, true, true},
        {"XDG_RUNTIME_DIR for the cut, not for the next run", [](CutLineMarkTest &) { return true; }, true, false},
        {"XDG_RUNTIME_DIR for the next run, not for the cut", [](CutLineMarkTest &) { return true; }, false, true},
        {"a chmod of the terminal after the cut", [](CutLineMarkTest &) { return true; }, true, true,
         [](const PtyPair &pty) {
             ::chmod(pty.slavePath().c_str(), 0600);
             ::chmod(pty.slavePath().c_str(), 0666);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (!c.arrange(*this)) {
            std::cout << "not arranged here, so not tried: " << c.what << "\n";
            continue;
        }
        PtyPair pty;
        ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0666), 0);
        const ChildRun cut = cutALine(pty, c.runtimeForTheCut ? runtime : "", home);
        EXPECT_EQ(cut.err.find("mark cannot be kept"), std::string::npos) << cut.err;
        if (c.between)
            c.between(pty);
        const ChildRun next = send(pty, {"10", "B", "200"}, "", c.runtimeForTheNext ? runtime : "", home);
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(pty.readAll(100), "!\r\n10 B C8 \r\n") << "the breaker first";
        const ChildRun after = send(pty, {"10", "B", "1"}, "", c.runtimeForTheNext ? runtime : "", home);
        EXPECT_EQ(pty.readAll(100), "10 B 1 \r\n") << "a whole line cleared the mark";
    }
}

TEST_F(CutLineMarkTest, WhereNoMarkCanBeKeptTheRunThatCutTheLineSaysSo)
{
    // /tmp/orvane-UID taken, no runtime folder, no home (none in the password database).
    ASSERT_EQ(::mkdir(tmpPlace().c_str(), 0777), 0);
    ASSERT_EQ(::chown(tmpPlace().c_str(), User + 1, User + 1), 0);
    PtyPair pty;
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0666), 0);
    const ChildRun cut = cutALine(pty, "", "");
    EXPECT_EQ(cut.status, 1);
    EXPECT_TRUE(cut.err.ends_with(CutLineGuardText(PortChoice::CommandLine) + "\n")) << cut.err;
}

// A mark that can no longer name the device is no guard: it was made before the terminal
// was (so for another one of the same number), or in another boot. It is removed.
TEST_F(CutLineMarkTest, AStaleMarkIsRemovedNotObeyed)
{
    const struct {
        const char *what;
        const char *contents;
        bool madeBeforeTheTerminal;
    } cases[] = {
        {"made before the terminal", nullptr, true},
        {"made in another boot", "00000000-0000-0000-0000-000000000000", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PtyPair pty;
        ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0666), 0);
        struct stat st;
        ASSERT_EQ(::stat(pty.slavePath().c_str(), &st), 0);
        const std::string folder = runtime + "/orvane";
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), User, User), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
        const std::string mark = folder + "/cut-line-tty-" + std::to_string(major(st.st_rdev)) + "-"
                                 + std::to_string(minor(st.st_rdev));
        const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        if (c.contents) {
            ASSERT_EQ(::write(fd, c.contents, std::strlen(c.contents)), ssize_t(std::strlen(c.contents)));
        }
        ASSERT_EQ(::fchown(fd, User, User), 0);
        if (c.madeBeforeTheTerminal) {
            const timespec hourAgo[2] = {{st.st_mtim.tv_sec - 3600, 0}, {st.st_mtim.tv_sec - 3600, 0}};
            ASSERT_EQ(::futimens(fd, hourAgo), 0);
        }
        ::close(fd);

        const ChildRun run = send(pty, {"10", "B", "200"}, "", runtime, home);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(pty.readAll(100), "10 B C8 \r\n");
        EXPECT_FALSE(fs::exists(mark));
    }
}

} // namespace
