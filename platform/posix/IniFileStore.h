#pragma once

#include "SettingsStore.h"

#include <optional>
#include <string>

// The stored settings record on a system without a registry: a settings path such as
// "HKEY_LOCAL_MACHINE\Software\Tarvelle\Orvane" names the per-user INI file
// $XDG_CONFIG_HOME/Tarvelle/Orvane.ini (~/.config when that is not set, UserFolders::), and
// the component's name its group. The file's format is IniRecordFile's; how it is read and replaced is
// SettingsFile's.
struct SettingsLocation {
    std::string filePath; // "" for a user without a home: nothing is stored, nothing can be
    std::string group;
};

// Both roots map to the user's own file: a machine-wide one would be writable by root alone.
// Empty when the path's root is neither HKEY_LOCAL_MACHINE nor HKEY_CURRENT_USER, or it
// names no key below the root (a leading "Software" does not count).
std::optional<SettingsLocation> SettingsLocationFor(const std::string &settingsPath, const std::string &componentName);

class IniFileStore : public SettingsStore
{
public:
    // Loads the record from its file as the file is now. A file that cannot be read holds
    // nothing, so every value reads as missing; false when the file is damaged (over 1 MB, a
    // device, FIFO or socket, not parsable where the record lives) or a value unusable, with
    // the values read before the failure set. Nothing is ever opened that could block.
    bool Load(const std::string &settingsPath, const std::string &component, TComSettings &settings) override;

    // Stores the record in its file, one spelling per name and every other line as it was;
    // false when it could not or may not be written, the file that was there left byte for
    // byte as it was. Only a plain file of this user is replaced (SettingsFile::FindStoreTarget
    // has the rules). A damaged one is kept beside the new one, with ".damaged" added to its
    // name, before it is replaced. A settings file that is a link stays one; its target is
    // written only when it reads as settings (empty, or holding the record's group), never
    // when it is damaged.
    bool Store(const std::string &settingsPath, const std::string &component, const TComSettings &settings) override;
};

// The settings store of this system.
SettingsStore &SystemSettingsStore();
