#pragma once

#include "SettingsStore.h"

#include <windows.h>

#include <functional>
#include <string>

// The settings record in the registry (RecordPlaces says where): one value a name, spelled
// as the record spells it; texts as strings, the custom rate as a 32-bit number. A store
// writes the user's key alone and, when any value cannot be written, puts back what was
// there, so a failed store leaves the registry as it was.
class RegistryStore : public SettingsStore
{
public:
    // Sets one value of the user's key, as RegSetValueExW does. Wine lets every program
    // write anywhere, so a test hands in one that refuses as a registry may (a policy, a
    // full hive) to see what a failed store leaves.
    using ValueSetter = std::function<LSTATUS(HKEY key, const std::wstring &name, DWORD type, const std::vector<BYTE> &data)>;

    RegistryStore();
    explicit RegistryStore(ValueSetter setValue);

    bool Load(const std::string &settingsPath, const std::string &component, TComSettings &settings) override;
    bool Store(const std::string &settingsPath, const std::string &component, const TComSettings &settings) override;

private:
    ValueSetter m_setValue;
};

// Where this system keeps the tool's settings.
SettingsStore &SystemSettingsStore();
