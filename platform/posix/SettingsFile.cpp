#include "SettingsFile.h"

#include "PathParts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace SettingsFile {

namespace {

// Makes the folder and those above it that are missing, as mkdir -p does.
bool makeFolder(const std::string &folder)
{
    if (PathParts::IsFolder(folder))
        return true;
    const std::string parent = PathParts::FolderOf(folder);
    if (parent == folder || !makeFolder(parent))
        return false;
    return (::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) && PathParts::IsFolder(folder);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Reads an open plain file whole; one that is no plain file, or over MaxBytes, is damaged.
Read readOpened(int fd, struct stat &opened)
{
    if (::fstat(fd, &opened) != 0)
        return {};
    if (!S_ISREG(opened.st_mode))
        return {Found::Damaged, {}};
    Read read{Found::Contents, {}};
    char piece[64 * 1024];
    while (read.bytes.size() <= MaxBytes) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            break;
        read.bytes.append(piece, static_cast<std::size_t>(n));
    }
    if (read.bytes.size() > MaxBytes)
        return {Found::Damaged, {}};
    return read;
}

int openForReading(const std::string &path, int extraFlags)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extraFlags);
}

// A new file named prefix and a random ending, made for this call alone.
int createUnique(const std::string &prefix, mode_t mode, std::string &name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        for (int i = 0; i < 8; ++i)
            name += letters[random() % (sizeof letters - 1)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Ends a new file: on disk, then closed; the file is removed when anything failed.
bool finishNewFile(int fd, const std::string &name, bool written)
{
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written)
        ::unlink(name.c_str());
    return written;
}

// Puts a finished new file in place of another name; the new file is removed if it fails.
bool renameInto(const std::string &from, const std::string &to)
{
    if (::rename(from.c_str(), to.c_str()) != 0) {
        ::unlink(from.c_str());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    if (const int folder = ::open(PathParts::FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// What is at the target's path is still what FindStoreTarget saw there.
bool stillThere(const StoreTarget &target)
{
    struct stat now;
    if (::lstat(target.path.c_str(), &now) != 0)
        return !target.exists && errno == ENOENT;
    return target.exists && S_ISREG(now.st_mode) && now.st_dev == target.device && now.st_ino == target.inode;
}

} // namespace

Read ReadNow(const std::string &path)
{
    // The type first: opening a FIFO can block, and opening a device can change its lines.
    struct stat seen;
    if (::stat(path.c_str(), &seen) != 0 || S_ISDIR(seen.st_mode))
        return {};
    if (!S_ISREG(seen.st_mode) || seen.st_size > static_cast<off_t>(MaxBytes))
        return {Found::Damaged, {}};
    const int fd = openForReading(path, 0);
    if (fd < 0)
        return {};
    struct stat opened;
    Read read = readOpened(fd, opened);
    ::close(fd);
    return read;
}

bool FindStoreTarget(const std::string &path, StoreTarget &target)
{
    target = StoreTarget();
    if (!makeFolder(PathParts::FolderOf(path)))
        return false;
    struct stat seen;
    if (::lstat(path.c_str(), &seen) != 0) {
        target.path = path;
        return errno == ENOENT;
    }
    target.path = path;
    if (S_ISLNK(seen.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        if (!resolved || ::lstat(resolved.get(), &seen) != 0)
            return false; // a link that leads nowhere: making its target could write anywhere
        target.path = resolved.get();
        target.throughLink = true;
    }
    if (!S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid())
        return false;

    const int fd = openForReading(target.path, O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat opened;
    const Read read = readOpened(fd, opened);
    ::close(fd);
    if (!sameFile(opened, seen) || (target.throughLink && read.found != Found::Contents))
        return false;
    target.exists = true;
    target.found = read.found;
    target.bytes = read.bytes;
    target.device = seen.st_dev;
    target.inode = seen.st_ino;
    target.mode = seen.st_mode & 07777;
    target.group = seen.st_gid;
    return true;
}

bool KeepDamagedCopy(const StoreTarget &target)
{
    if (!target.exists || target.throughLink)
        return false;
    const int in = openForReading(target.path, O_NOFOLLOW);
    if (in < 0)
        return false;
    struct stat opened;
    std::string copyName;
    int out = -1;
    if (::fstat(in, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == target.device
        && opened.st_ino == target.inode)
        out = createUnique(target.path + ".damaged-", 0600, copyName);
    bool copied = out >= 0;
    char piece[64 * 1024];
    // What a load would ever read of it, no more: a sparse file of gigabytes is not made
    // whole on the disk.
    std::size_t left = MaxBytes;
    while (copied && left > 0) {
        const ssize_t n = ::read(in, piece, std::min(sizeof piece, left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            copied = n == 0;
            break;
        }
        copied = writeAll(out, piece, static_cast<std::size_t>(n));
        left -= static_cast<std::size_t>(n);
    }
    ::close(in);
    if (out < 0 || !finishNewFile(out, copyName, copied))
        return false;
    return renameInto(copyName, target.path + ".damaged");
}

bool Replace(const StoreTarget &target, const std::string &contents)
{
    const std::string folder = PathParts::FolderOf(target.path);
    const std::string name = target.path.substr(folder == "." ? 0 : folder.size() + 1);
    std::string newName;
    // A new settings file takes the user's umask; a replaced one keeps its mode and group.
    const int fd = createUnique(folder + "/." + name + "-", target.exists ? 0600 : 0666, newName);
    if (fd < 0)
        return false;
    bool written = writeAll(fd, contents.data(), contents.size());
    if (written && target.exists) {
        [[maybe_unused]] const int keptGroup = ::fchown(fd, static_cast<uid_t>(-1), target.group);
        written = ::fchmod(fd, target.mode) == 0;
    }
    if (!finishNewFile(fd, newName, written))
        return false;
    if (!stillThere(target)) {
        ::unlink(newName.c_str());
        return false;
    }
    return renameInto(newName, target.path);
}

} // namespace SettingsFile
