#pragma once

#include <chrono>
#include <string>
#include <vector>

// Which processes hold a device open, as far as /proc shows it: only the processes whose
// descriptors this user may read (their own, for anyone but root).
struct DeviceHolder {
    int pid;
    std::string program; // the short name the kernel keeps for it (comm)
};

struct DeviceHolderScan {
    std::vector<DeviceHolder> holders;
    bool complete = true; // false when the time ran out before every process was looked at
};

// What the busy-port hint gives the scan: enough for every process of a desktop many times
// over, short enough not to be felt on a machine with thousands. Past it, those not yet
// looked at count as "another program".
inline constexpr std::chrono::milliseconds HintScanBudget{100};

// deviceFile is followed through links first, so a /dev/serial/by-id name finds the
// holders of the ttyUSB it stands for. procRoot is /proc but for tests. The scan reads
// each descriptor's link once, nothing more, so it costs time in step with the number of
// descriptors; it stops when `budget` has passed, with what it found so far.
DeviceHolderScan DeviceHolders(const std::string &deviceFile, const std::string &procRoot = "/proc",
                               std::chrono::milliseconds budget = std::chrono::milliseconds::max());
