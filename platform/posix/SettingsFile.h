#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// The settings file as the file system has it: what a load may read and what a store may
// replace. POSIX calls and bytes only; reading the bytes as settings is the caller's.
//
// No call opens anything that is not a plain file, and every open is non-blocking, so a
// FIFO or a device at the settings path never holds the program and a device is never
// opened. A store replaces only a plain file of this user, or a link's plain target of this
// user; it never writes through a link into anything else.
namespace SettingsFile {

// A record is a few hundred bytes. A file over this is damaged, and is never read whole.
constexpr std::size_t MaxBytes = 1 << 20;

enum class Found {
    Nothing,  // no file, a folder in its place, or a file this user cannot read
    Contents, // a plain file of at most MaxBytes, read whole into bytes
    Damaged,  // a device, FIFO or socket, or a plain file over MaxBytes: nothing read
};

struct Read {
    Found found = Found::Nothing;
    std::string bytes;
};

// The file at path as it is now, following links.
Read ReadNow(const std::string &path);

// What a store at a settings path would replace.
struct StoreTarget {
    std::string path;         // the settings file, or the plain file a link there leads to
    bool throughLink = false; // the settings path is a link
    bool exists = false;      // false: a new file is made at path
    Found found = Found::Nothing;
    std::string bytes;        // what it holds now, when found is Contents
    dev_t device = 0;         // which file it is, checked again just before it is replaced
    ino_t inode = 0;
    mode_t mode = 0;
    gid_t group = 0;
};

// Looks at what a store may replace at path, making the folder when it is missing. False,
// with nothing changed, when the store may not go on: the path is a folder, a device, a
// FIFO or a socket; a link that leads nowhere or to anything but a plain file; a file of
// another user (root included: a user's file written by root would become root's); a file
// this user cannot read; or a link to a file over MaxBytes.
bool FindStoreTarget(const std::string &path, StoreTarget &target);

// Copies the first MaxBytes of the damaged plain file at target.path (never a link's
// target) to target.path + ".damaged", piece by piece: what a load would ever read of it.
// The copy is a new file put in place by a rename, so an earlier copy is replaced and a link
// found at that name is replaced, not written through; a copy that fails leaves nothing.
bool KeepDamagedCopy(const StoreTarget &target);

// Writes contents to a new file beside target.path, with its mode and group, and renames it
// over target.path once it is on disk, after checking that what is there is still the file
// looked at. False when anything failed: the old file is then as it was and no new file is
// left behind.
bool Replace(const StoreTarget &target, const std::string &contents);

} // namespace SettingsFile
