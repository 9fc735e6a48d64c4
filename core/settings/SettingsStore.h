#pragma once

#include "ComTypes.h"

#include <string>

// Where a platform keeps the port's stored settings record: a settings path such as
// "HKEY_LOCAL_MACHINE\Software\Tarvelle\Orvane" names a place of the platform's (an INI
// file, a registry key) and the port's name (ComPort) the record within it. The record is
// read and written by StoredRecord over the store's values.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // Reads the record into settings, value by value in the record's order. Nothing stored
    // reads as every value missing. False when the place is damaged or a value cannot be
    // used, the values read before the failure set.
    virtual bool Load(const std::string &settingsPath, const std::string &component, TComSettings &settings) = 0;

    // Writes the record, leaving every other value the place holds as it was. False when it
    // could not or may not be written; the place is then as it was.
    virtual bool Store(const std::string &settingsPath, const std::string &component, const TComSettings &settings) = 0;
};
