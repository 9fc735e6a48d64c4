#include "RecordPlaces.h"

#include "AsciiText.h"
#include "RegistryKey.h"
#include "SettingsPath.h"

std::optional<RecordPlaces> RecordPlacesFor(const std::string &settingsPath, const std::string &component)
{
    const std::optional<Settings::SettingsKey> key = Settings::ParseSettingsPath(settingsPath);
    if (!key)
        return std::nullopt;
    std::vector<std::string> keys = key->keys;
    keys.push_back(component);

    RecordPlaces places;
    places.user = Registry::PathOf(keys);
    if (key->root != Settings::SettingsKey::Root::LocalMachine)
        return places;

    // A 32-bit program on 64-bit Windows sees the machine's Software as Software\WOW6432Node,
    // and its redirected writes keep that name in the VirtualStore; on 32-bit Windows they
    // do not.
    const std::wstring virtualStore = L"Software\\Classes\\VirtualStore\\Machine\\";
    if (!keys.empty() && AsciiText::EqualsIgnoringCase(keys.front(), "Software")) {
        std::vector<std::string> wow = keys;
        wow.insert(wow.begin() + 1, "WOW6432Node");
        places.earlier.push_back({HKEY_CURRENT_USER, virtualStore + Registry::PathOf(wow), 0});
    }
    places.earlier.push_back({HKEY_CURRENT_USER, virtualStore + places.user, 0});
    places.earlier.push_back({HKEY_LOCAL_MACHINE, places.user, KEY_WOW64_32KEY});
    return places;
}
