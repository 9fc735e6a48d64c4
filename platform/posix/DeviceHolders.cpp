/*
 * Finds the processes that have a device open by walking the numbered folders under procRoot and
 * comparing the links in each fd folder with the device's resolved path. Processes whose folders
 * cannot be opened are passed over, so the list may lack some holders. The time budget is checked
 * between processes; once it is spent, complete turns false and the holders found so far are
 * returned.
 */
#include "DeviceHolders.h"

#include "AsciiText.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

struct DirCloser {
    void operator()(DIR *d) const { ::closedir(d); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

bool isNumber(const char *name)
{
    if (!*name)
        return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9')
            return false;
    return true;
}

// Whether a descriptor in this fd folder links to the device. Only the links are read:
// no stat of each entry, which cost a million calls at 5,000 processes.
bool holds(int processFolder, const std::string &device)
{
    const int fdFolder = ::openat(processFolder, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdFolder < 0)
        return false; // another user's process: passed over
    Dir fds(::fdopendir(fdFolder));
    // fdopendir takes over the descriptor only when it succeeds, so on failure it is closed by
    // hand; otherwise Dir closes it.
    if (!fds) {
        ::close(fdFolder);
        return false;
    }
    char target[4096];
    while (const dirent *entry = ::readdir(fds.get())) {
        if (entry->d_name[0] == '.')
            continue;
        const ssize_t n = ::readlinkat(fdFolder, entry->d_name, target, sizeof target);
        // readlinkat adds no terminating zero, so the length is compared before the bytes.
        if (n >= 0 && static_cast<std::size_t>(n) == device.size() && std::memcmp(target, device.data(), device.size()) == 0)
            return true;
    }
    return false;
}

std::string programOf(int processFolder)
{
    const int comm = ::openat(processFolder, "comm", O_RDONLY | O_CLOEXEC);
    if (comm < 0)
        return {};
    char text[64];
    const ssize_t n = ::read(comm, text, sizeof text);
    ::close(comm);
    // The kernel ends comm with a newline, hence the trimming.
    return n > 0 ? std::string(AsciiText::Trimmed(std::string_view(text, static_cast<std::size_t>(n)))) : std::string();
}

// The file a path leads to, links followed; empty when it leads nowhere.
std::string canonicalPath(const std::string &path)
{
    // Given a null buffer, realpath allocates the result, which free must release.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

} // namespace

DeviceHolderScan DeviceHolders(const std::string &deviceFile, const std::string &procRoot, std::chrono::milliseconds budget)
{
    // Adding the largest budget to the current time would overflow, so it stands for no deadline.
    const Clock::time_point deadline = budget == std::chrono::milliseconds::max() ? Clock::time_point::max()
                                                                                   : Clock::now() + budget;
    DeviceHolderScan scan;
    // The fd links name the real file, so a symbolic link to the device would match nothing unless
    // resolved first.
    const std::string device = canonicalPath(deviceFile);
    if (device.empty())
        return scan;
    Dir proc(::opendir(procRoot.c_str()));
    if (!proc)
        return scan;
    while (const dirent *entry = ::readdir(proc.get())) {
        if (!isNumber(entry->d_name))
            continue;
        if (Clock::now() > deadline) {
            scan.complete = false;
            break;
        }
        // Both reads below go through this descriptor, so a process number reused meanwhile cannot
        // pair one process's links with another's name.
        const int folder = ::openat(::dirfd(proc.get()), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            continue; // ended meanwhile
        if (holds(folder, device))
            scan.holders.push_back(DeviceHolder{std::atoi(entry->d_name), programOf(folder)});
        ::close(folder);
    }
    return scan;
}
