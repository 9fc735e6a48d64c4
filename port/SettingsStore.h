#pragma once

#include "ComTypes.h"

#include <QString>

#include <optional>

namespace Settings {

// The settings path of this tool's port: the window and orvane-send read one stored record.
inline const QString ToolSettingsPath = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Tarvelle\\Orvane");

// Where a port's stored settings record lives. There is no registry here: a settings path
// such as "HKEY_LOCAL_MACHINE\Software\Tarvelle\Orvane" names the per-user INI file
// $XDG_CONFIG_HOME/Tarvelle/Orvane.ini, and the component's name its group.
struct SettingsLocation {
    QString filePath;
    QString group;
};

// Empty when the path's root is neither HKEY_LOCAL_MACHINE nor HKEY_CURRENT_USER, or
// it names no key below the root.
std::optional<SettingsLocation> SettingsLocationFor(const QString &settingsPath, const QString &componentName);

// Loads the record from its file as the file is now. A file that cannot be read holds
// nothing, so every value reads as missing; false when the file is damaged (over 1 MB, a
// device, FIFO or socket, not parsable) or a value unusable, with the values read before
// the failure set. Names, the group's included, are found without regard to letter case; a
// value with an unquoted comma is the text it is. Nothing is ever opened that could block.
bool LoadSettingsFile(const SettingsLocation &location, TComSettings &settings);

// Stores the record in its file, one spelling per name; false when it could not or may not
// be written, the file that was there left byte for byte as it was. Only a plain file of
// this user is replaced (SettingsFile::FindStoreTarget has the rules). A damaged one is kept
// beside the new one, with ".damaged" added to its name, before it is replaced. A settings
// file that is a link stays one; its target is written only when it reads as settings
// (empty, or holding the record's group), never when it is damaged.
bool StoreSettingsFile(const SettingsLocation &location, const TComSettings &settings);

} // namespace Settings
