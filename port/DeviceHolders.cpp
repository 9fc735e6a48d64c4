#include "DeviceHolders.h"

#include <QFile>
#include <QFileInfo>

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
bool holds(int processFolder, const QByteArray &device)
{
    const int fdFolder = ::openat(processFolder, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdFolder < 0)
        return false; // another user's process: passed over
    Dir fds(::fdopendir(fdFolder));
    if (!fds) {
        ::close(fdFolder);
        return false;
    }
    char target[4096];
    while (const dirent *entry = ::readdir(fds.get())) {
        if (entry->d_name[0] == '.')
            continue;
        const ssize_t n = ::readlinkat(fdFolder, entry->d_name, target, sizeof target);
        if (n == device.size() && std::memcmp(target, device.constData(), size_t(n)) == 0)
            return true;
    }
    return false;
}

QString programOf(int processFolder)
{
    const int comm = ::openat(processFolder, "comm", O_RDONLY | O_CLOEXEC);
    if (comm < 0)
        return {};
    char text[64];
    const ssize_t n = ::read(comm, text, sizeof text);
    ::close(comm);
    return n > 0 ? QString::fromLocal8Bit(text, n).trimmed() : QString();
}

} // namespace

DeviceHolderScan DeviceHolders(const QString &deviceFile, const QString &procRoot, std::chrono::milliseconds budget)
{
    const Clock::time_point deadline = budget == std::chrono::milliseconds::max() ? Clock::time_point::max()
                                                                                   : Clock::now() + budget;
    DeviceHolderScan scan;
    const QByteArray device = QFile::encodeName(QFileInfo(deviceFile).canonicalFilePath());
    if (device.isEmpty())
        return scan;
    Dir proc(::opendir(QFile::encodeName(procRoot).constData()));
    if (!proc)
        return scan;
    while (const dirent *entry = ::readdir(proc.get())) {
        if (!isNumber(entry->d_name))
            continue;
        if (Clock::now() > deadline) {
            scan.complete = false;
            break;
        }
        const int folder = ::openat(::dirfd(proc.get()), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            continue; // ended meanwhile
        if (holds(folder, device))
            scan.holders << DeviceHolder{std::atoi(entry->d_name), programOf(folder)};
        ::close(folder);
    }
    return scan;
}
