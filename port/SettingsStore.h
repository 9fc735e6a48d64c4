#pragma once

#include "ComTypes.h"

#include <QString>

#include <optional>

namespace Settings {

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

// Loads the record from its file into settings. A file that cannot be read holds nothing,
// so every value reads as missing; false when the file is damaged or a value unusable,
// with the values read before the failure set.
bool LoadSettingsFile(const SettingsLocation &location, TComSettings &settings);

// Stores the record in its file; false when it could not be written, the file that was
// there left as it was. A damaged file, which QSettings will not write over, is kept
// beside the new one with ".damaged" added to its name.
bool StoreSettingsFile(const SettingsLocation &location, const TComSettings &settings);

} // namespace Settings
