#pragma once

#include "CutLineMemory.h"

#include <set>
#include <string>
#include <vector>

// The cut-line marks of one user's programs as files: a device is marked while a file named
// after its identity (cut-line-tty-MAJOR-MINOR) is in one of the user's mark folders. The file
// holds the boot it was made in, as a device number names a device only until the next boot.
//
// A folder is used only while it is the user's alone (theirs and mode 0700 or less): anyone
// else could make or remove a mark. A new mark goes to the first such folder of Places(),
// made when missing, and when that is a runtime folder only XDG_RUNTIME_DIR names, to the
// next one too; a mark is looked for, and cleared, in all of them. So a mark made with
// XDG_RUNTIME_DIR set is found by a program started without it, and one made in the
// fallback because another user took /tmp/orvane-UID first is found too. Marks that can no longer name
// a device (made in another boot; of a pseudo-terminal gone, or made again since) are
// removed when seen. A mark that cannot be kept in any folder is kept by this process for as
// long as it runs (MarkedHereOnly).
class CutLineFiles : public CutLineMemory
{
public:
    bool IsCut(const std::string &device) override;
    void SetCut(const std::string &device, bool cut) override;
    bool MarkedHereOnly(const std::string &device) const override { return m_unsaved.contains(device); }

    // Where marks may be, in the order a new one is placed: $XDG_RUNTIME_DIR/orvane,
    // /run/user/UID/orvane, /tmp/orvane-UID, $XDG_STATE_HOME/orvane/cut-lines (each only
    // where its parent is there to hold it).
    static std::vector<std::string> Places();
    // The folder a new mark goes to, made when missing; "" when no place is the user's alone.
    static std::string WritableFolder();
    // The mark's file name for a device.
    static std::string MarkName(const std::string &device);
    // What a mark holds: this boot's identity (the kernel's boot_id), or "" when unknown.
    static const std::string &BootId();

private:
    std::set<std::string> m_unsaved; // marked, but no file could be made for them
};

// Where this system keeps the marks for this user's programs.
CutLineMemory &SystemCutLineMemory();
