#pragma once

#include "CutLineMemory.h"

#include <set>
#include <string>

// The cut-line marks of one user's programs as files: a device is marked while a file named
// after its identity exists in the user's runtime folder ($XDG_RUNTIME_DIR/orvane, or
// /tmp/orvane-UID when that is not set or not the user's). A device number names a device
// only until the next boot, which is as long as that folder lasts. A folder that is not
// this user's alone is never used: a mark that cannot be kept in a file is kept by this
// process for as long as it runs.
class CutLineFiles : public CutLineMemory
{
public:
    bool IsCut(const std::string &device) override;
    void SetCut(const std::string &device, bool cut) override;

    // The folder the marks are kept in, whether or not it is there yet.
    static std::string Folder();
    // The file that marks this device.
    static std::string MarkPath(const std::string &device);

private:
    std::set<std::string> m_unsaved; // marked, but no file could be made for them
};

// Where this system keeps the marks for this user's programs.
CutLineMemory &SystemCutLineMemory();
