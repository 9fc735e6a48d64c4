#pragma once

#include "DeviceNames.h"
#include "DeviceWatch.h"

#include <set>
#include <string>
#include <vector>

// Devices coming and going, as the kernel tells of them (inotify): the folder the port
// name lies in (/dev, or a link's folder) and the by-id folder are watched, so nothing
// runs while nothing changes there. The owner's event loop watches Descriptor, the same for
// the watch's life, and calls TakeChanges each time it is readable.
class PosixDeviceWatch : public DeviceWatch
{
public:
    explicit PosixDeviceWatch(DeviceFolders folders = {});
    ~PosixDeviceWatch() override;
    PosixDeviceWatch(const PosixDeviceWatch &) = delete;
    PosixDeviceWatch &operator=(const PosixDeviceWatch &) = delete;

    DeviceIdentity IdentityOf(const std::string &portName) const override;
    void Watch(const std::string &portName) override;
    void Stop() override;

    // Readable when something changed while watched; -1 when the kernel gave no watch.
    int Descriptor() const { return m_fd; }

    // Reads what the kernel told and, when anything changed, tells Changed.
    void TakeChanges();

private:
    // Watches each folder, or while it does not exist the nearest one above it that does
    // (udev removes /dev/serial with the last adapter, and makes it again for the next).
    void watchFolders();

    // Reads what the kernel has told; whether any of it was a change.
    bool drain();

    DeviceFolders m_folders;
    int m_fd;
    std::vector<std::string> m_watched; // the folders that matter for the port name
    std::set<int> m_watches;            // the kernel's watches of them, or above them
};
