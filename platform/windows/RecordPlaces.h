#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// Where the settings record of a settings path is kept on Windows. The record is the user's:
// a settings path under HKEY_LOCAL_MACHINE is kept at the same path under HKEY_CURRENT_USER,
// since a standard user may not write the machine's keys (and a 64-bit program, or one whose
// manifest names an execution level, is not redirected to the user's VirtualStore when it
// tries). What earlier versions left for the machine's path is still read while the user
// has no record of their own: their writes as a 32-bit program, redirected for a standard
// user to the user's VirtualStore, or made to the machine's 32-bit keys by an administrator.
struct RecordPlaces {
    struct Place {
        HKEY root;
        std::wstring path;
        REGSAM view; // KEY_WOW64_32KEY for the machine's 32-bit keys
    };

    // Below HKEY_CURRENT_USER: Software\Tarvelle\Orvane\ComPort. Read, and the one written.
    std::wstring user;
    // Read only while the user's key is absent, as those programs read them: value by value,
    // the first place holding a value giving it (a VirtualStore value hides the machine's).
    std::vector<Place> earlier;
};

// Nothing for a path that names no root of ours (ParseSettingsPath).
std::optional<RecordPlaces> RecordPlacesFor(const std::string &settingsPath, const std::string &component);
