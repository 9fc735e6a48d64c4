#include "IniFileStore.h"

#include "AsciiText.h"
#include "IniRecordFile.h"
#include "SettingsFile.h"
#include "SettingsPath.h"
#include "UserFolders.h"

std::optional<SettingsLocation> SettingsLocationFor(const std::string &settingsPath, const std::string &componentName)
{
    std::optional<Settings::SettingsKey> key = Settings::ParseSettingsPath(settingsPath);
    if (!key)
        return std::nullopt;
    std::vector<std::string> &keys = key->keys;
    if (!keys.empty() && AsciiText::EqualsIgnoringCase(keys.front(), "Software"))
        keys.erase(keys.begin());
    if (keys.empty())
        return std::nullopt;
    const std::string configHome = UserFolders::ConfigHome();
    if (configHome.empty())
        return SettingsLocation{{}, componentName};
    return SettingsLocation{configHome + '/' + AsciiText::Joined(keys, "/") + ".ini", componentName};
}

bool IniFileStore::Load(const std::string &settingsPath, const std::string &component, TComSettings &settings)
{
    const std::optional<SettingsLocation> location = SettingsLocationFor(settingsPath, component);
    if (!location)
        return false;
    if (location->filePath.empty())
        return true; // no home: nothing stored, as when the file is missing
    const SettingsFile::Read file = SettingsFile::ReadNow(location->filePath);
    if (file.found == SettingsFile::Found::Damaged)
        return false;
    return IniRecordFile::Load(file.bytes, location->group, settings);
}

bool IniFileStore::Store(const std::string &settingsPath, const std::string &component, const TComSettings &settings)
{
    const std::optional<SettingsLocation> location = SettingsLocationFor(settingsPath, component);
    if (!location || location->filePath.empty())
        return false;
    SettingsFile::StoreTarget target;
    if (!SettingsFile::FindStoreTarget(location->filePath, target))
        return false;
    std::string after;
    IniRecordFile::Composed composed = target.found == SettingsFile::Found::Damaged
                                           ? IniRecordFile::Composed::Damaged
                                           : IniRecordFile::Compose(target.bytes, location->group, settings, after);
    // A file reached through a link is written only when it is a settings file.
    if (target.throughLink
        && (composed != IniRecordFile::Composed::Done || !IniRecordFile::ReadsAsSettings(target.bytes, location->group)))
        return false;
    if (composed == IniRecordFile::Composed::Damaged) {
        // Kept before anything is written, and the record starts a new file. The copy is a
        // courtesy: where there is no room for it (a full disk) the user's new settings
        // still go in, or the remedy for a damaged file, a store, could never work.
        SettingsFile::KeepDamagedCopy(target);
        composed = IniRecordFile::Compose({}, location->group, settings, after);
    }
    return composed == IniRecordFile::Composed::Done && SettingsFile::Replace(target, after);
}

SettingsStore &SystemSettingsStore()
{
    static IniFileStore store;
    return store;
}
