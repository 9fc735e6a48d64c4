#include "CutLineFiles.h"

#include "UserFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace {

constexpr const char *MarkPrefix = "cut-line-";

// A folder this user alone can reach: anyone else could make or remove a mark in it.
bool isPrivateFolder(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & 077) == 0;
}

// Makes the folder and those above it that are missing, each for this user alone.
bool makePrivateFolder(const std::string &path)
{
    if (isPrivateFolder(path))
        return true;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string parent = path.substr(0, slash);
        struct stat st;
        if (::stat(parent.c_str(), &st) != 0 && errno == ENOENT && !makePrivateFolder(parent))
            return false;
    }
    return (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) && isPrivateFolder(path);
}

bool timeAfter(const timespec &a, const timespec &b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// tty-MAJOR-MINOR, digits only; false for any other name (one an earlier version made).
bool parseIdentity(const std::string &identity, unsigned &major, unsigned &minor)
{
    if (!identity.starts_with("tty-"))
        return false;
    const char *end = identity.data() + identity.size();
    auto [afterMajor, e1] = std::from_chars(identity.data() + 4, end, major);
    if (e1 != std::errc() || afterMajor == end || *afterMajor != '-')
        return false;
    auto [afterMinor, e2] = std::from_chars(afterMajor + 1, end, minor);
    return e2 == std::errc() && afterMinor == end;
}

// Whether the mark can no longer name its device: it was made in another boot, or it is a
// pseudo-terminal's and that terminal is gone or was made after the mark. A terminal's
// node is made with its atime and mtime, which only its reads and writes move on; a chmod
// moves neither, so a mark outlives a permission change.
bool isStale(const std::string &markPath, const std::string &identity)
{
    unsigned major = 0;
    unsigned minor = 0;
    if (!parseIdentity(identity, major, minor))
        return true;
    struct stat mark;
    if (::lstat(markPath.c_str(), &mark) != 0 || !S_ISREG(mark.st_mode))
        return false; // nothing to judge; not a mark of ours to remove either
    if (const int fd = ::open(markPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
        char boot[64];
        const ssize_t n = ::read(fd, boot, sizeof boot);
        ::close(fd);
        const std::string &now = CutLineFiles::BootId();
        if (n > 0 && !now.empty() && std::string(boot, static_cast<std::size_t>(n)) != now)
            return true;
    }
    if (major < 136 || major > 143)
        return false;
    struct stat pty;
    const std::string ptyPath = "/dev/pts/" + std::to_string((major - 136) * 256 + minor);
    if (::stat(ptyPath.c_str(), &pty) != 0)
        return errno == ENOENT;
    if (!S_ISCHR(pty.st_mode) || pty.st_rdev != makedev(major, minor))
        return false; // another terminal system's numbering: keep the mark
    const timespec &born = timeAfter(pty.st_atim, pty.st_mtim) ? pty.st_mtim : pty.st_atim;
    return timeAfter(born, mark.st_mtim);
}

// Removes the marks in a folder that can no longer name anything.
void removeStaleMarks(const std::string &folder)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.starts_with(MarkPrefix) && isStale(folder + '/' + name, name.substr(std::string(MarkPrefix).size())))
            ::unlink((folder + '/' + name).c_str());
    }
    ::closedir(dir);
}

bool writeMark(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string &boot = CutLineFiles::BootId();
    // Its time says when the mark was made, for a pseudo-terminal made after it.
    bool kept = ::write(fd, boot.data(), boot.size()) == static_cast<ssize_t>(boot.size()) && ::futimens(fd, nullptr) == 0;
    kept = ::close(fd) == 0 && kept;
    if (!kept)
        ::unlink(path.c_str());
    return kept;
}

} // namespace

std::vector<std::string> CutLineFiles::Places()
{
    const std::string uid = std::to_string(::geteuid());
    std::vector<std::string> places;
    const std::string runtime = UserFolders::AbsoluteFrom("XDG_RUNTIME_DIR");
    if (!runtime.empty() && isPrivateFolder(runtime))
        places.push_back(runtime + "/orvane");
    if (const std::string systemRuntime = "/run/user/" + uid;
        systemRuntime != runtime && isPrivateFolder(systemRuntime))
        places.push_back(systemRuntime + "/orvane");
    places.push_back("/tmp/orvane-" + uid);
    if (const std::string state = UserFolders::StateHome(); !state.empty())
        places.push_back(state + "/orvane/cut-lines");
    return places;
}

namespace {

std::string firstWritable(const std::vector<std::string> &places, std::size_t from)
{
    for (std::size_t i = from; i < places.size(); ++i)
        if (makePrivateFolder(places[i]))
            return places[i];
    return {};
}

// A runtime folder that only XDG_RUNTIME_DIR names, which a program started without it (from
// cron, sudo, ssh) cannot find.
bool onlyTheEnvironmentNames(const std::string &place)
{
    const std::string runtime = UserFolders::AbsoluteFrom("XDG_RUNTIME_DIR");
    return !runtime.empty() && place == runtime + "/orvane"
           && runtime != "/run/user/" + std::to_string(::geteuid());
}

} // namespace

std::string CutLineFiles::WritableFolder()
{
    return firstWritable(Places(), 0);
}

std::string CutLineFiles::MarkName(const std::string &device)
{
    return MarkPrefix + device;
}

const std::string &CutLineFiles::BootId()
{
    static const std::string boot = [] {
        std::string id;
        if (const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC); fd >= 0) {
            char bytes[64];
            const ssize_t n = ::read(fd, bytes, sizeof bytes);
            ::close(fd);
            if (n > 0)
                id.assign(bytes, static_cast<std::size_t>(n));
        }
        while (!id.empty() && id.back() == '\n')
            id.pop_back();
        return id;
    }();
    return boot;
}

bool CutLineFiles::IsCut(const std::string &device)
{
    if (m_unsaved.contains(device))
        return true;
    for (const std::string &place : Places()) {
        if (!isPrivateFolder(place))
            continue;
        const std::string mark = place + '/' + MarkName(device);
        struct stat st;
        if (::lstat(mark.c_str(), &st) != 0)
            continue;
        if (!isStale(mark, device))
            return true;
        ::unlink(mark.c_str());
    }
    return false;
}

void CutLineFiles::SetCut(const std::string &device, bool cut)
{
    m_unsaved.erase(device);
    const std::vector<std::string> places = Places();
    bool kept = !cut;
    if (cut) {
        const std::string folder = firstWritable(places, 0);
        kept = !folder.empty() && writeMark(folder + '/' + MarkName(device));
        // Also where every program of this user looks.
        if (!folder.empty() && onlyTheEnvironmentNames(folder))
            if (const std::string more = firstWritable(places, 1); !more.empty())
                kept = writeMark(more + '/' + MarkName(device)) || kept;
    } else {
        for (const std::string &place : places)
            if (isPrivateFolder(place))
                ::unlink((place + '/' + MarkName(device)).c_str());
    }
    if (!kept)
        m_unsaved.insert(device);
    for (const std::string &place : places)
        if (isPrivateFolder(place))
            removeStaleMarks(place);
}

CutLineMemory &SystemCutLineMemory()
{
    static CutLineFiles files;
    return files;
}
