#pragma once

#include "CutLineMemory.h"

#include <map>
#include <set>
#include <string>

// The cut-line marks of one user's programs as values of a volatile registry key (the
// tool's key under HKEY_CURRENT_USER, then CutLines), named by the device's identity: the
// registry drops a volatile key when the user's hive is unloaded, at the end of the user's
// session, as the POSIX runtime folder goes. A mark that cannot be kept there is kept by
// this process for as long as it runs.
class CutLineKeys : public CutLineMemory
{
public:
    // parentPath: below HKEY_CURRENT_USER, e.g. Software\Tarvelle\Orvane.
    explicit CutLineKeys(std::wstring parentPath);

    bool IsCut(const std::string &device) override;
    void SetCut(const std::string &device, bool cut) override;
    bool MarkedHereOnly(const std::string &device) const override { return m_unsaved.contains(device); }

    // Windows ends a program without a word to it (TerminateProcess), so a line in flight
    // then must find its device marked. A device being written to is held: its mark is set
    // once, at the first write, and stays until the port lets the device go (Release), when
    // it goes unless the port still says the line is cut. Meanwhile the port's SetCut only
    // changes what IsCut answers here: no registry call for each line.
    void Hold(const std::string &device);
    void Release(const std::string &device);

    // The volatile key's path below HKEY_CURRENT_USER.
    const std::wstring &KeyPath() const { return m_path; }

private:
    std::wstring m_parent;
    std::wstring m_path;
    bool writeMark(const std::string &device);
    void removeMark(const std::string &device);

    std::set<std::string> m_unsaved; // marked, but no value could be written for them
    std::map<std::string, bool> m_held; // held devices, and whether the port says they are cut
};

// Where this system keeps the marks for this user's programs.
CutLineMemory &SystemCutLineMemory();
CutLineKeys &SystemCutLineKeys(); // the same, for a device to hold its mark

