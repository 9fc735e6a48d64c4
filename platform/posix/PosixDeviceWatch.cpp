#include "PosixDeviceWatch.h"

#include "PathParts.h"
#include "Termios.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A node made, removed or renamed; its owner or mode changed (udev gives a new node its
// group after making it, so it may not open before).
constexpr uint32_t FolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_ATTRIB | IN_DELETE_SELF
                                  | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

PosixDeviceWatch::PosixDeviceWatch(DeviceFolders folders)
    : m_folders(std::move(folders)), m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
}

PosixDeviceWatch::~PosixDeviceWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

DeviceIdentity PosixDeviceWatch::IdentityOf(const std::string &portName) const
{
    return DeviceNames::IdentityOf(portName, m_folders);
}

void PosixDeviceWatch::Watch(const std::string &portName)
{
    Stop();
    m_watched = {PathParts::FolderOf(Termios::DevicePath(portName)), m_folders.byId};
    watchFolders();
}

void PosixDeviceWatch::Stop()
{
    for (const int watch : m_watches)
        ::inotify_rm_watch(m_fd, watch);
    m_watches.clear();
    m_watched.clear();
    drain(); // what came before, and the kernel's word of each watch removed
}

void PosixDeviceWatch::watchFolders()
{
    if (m_fd < 0)
        return;
    // Adding a folder watched already changes nothing; the kernel drops the watch of one
    // that goes away by itself.
    for (std::string folder : m_watched) {
        while (!PathParts::IsFolder(folder) && folder != "/" && folder != ".")
            folder = PathParts::FolderOf(folder);
        if (const int watch = ::inotify_add_watch(m_fd, folder.c_str(), FolderEvents); watch >= 0)
            m_watches.insert(watch);
    }
}

bool PosixDeviceWatch::drain()
{
    if (m_fd < 0)
        return false;
    bool changed = false;
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, events, sizeof events);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return changed; // EAGAIN: all read
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            // A watch ended (removed, or its folder gone) is no change in itself.
            if (event->mask & IN_IGNORED)
                m_watches.erase(event->wd);
            else
                changed = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void PosixDeviceWatch::TakeChanges()
{
    if (!drain() || m_watched.empty())
        return;
    // A folder that came or went changes what is to be watched; watched again before anyone
    // looks, so what appears from here on is told too.
    watchFolders();
    Changed.Notify();
}
