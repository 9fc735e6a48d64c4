#pragma once

#include "port/ComTypes.h"

#include <QString>

#include <optional>

class QSettings;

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

// Reads the record value by value into settings; a value that cannot be used throws
// std::runtime_error, leaving the values read before it set.
void ReadSettingsRecord(const QSettings &store, TComSettings &settings);

// Writes the record in its order ("CustomBaudRate" only for a custom rate).
void WriteSettingsRecord(QSettings &store, const TComSettings &settings);
