#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Settings {

// The settings path of this tool's port: the window and orvane-send read one stored record.
inline constexpr const char *ToolSettingsPath = "HKEY_LOCAL_MACHINE\\Software\\Tarvelle\\Orvane";

// A settings path taken apart: "HKEY_LOCAL_MACHINE\Software\Tarvelle\Orvane" is the root
// HKEY_LOCAL_MACHINE and the keys Software, Tarvelle, Orvane. Each platform's store says
// where that is on its system.
struct SettingsKey {
    enum class Root { LocalMachine, CurrentUser };
    Root root;
    std::vector<std::string> keys; // empty parts (doubled or trailing backslashes) left out
};

// Nothing when the root, compared without regard to letter case, is neither
// HKEY_LOCAL_MACHINE nor HKEY_CURRENT_USER.
std::optional<SettingsKey> ParseSettingsPath(std::string_view path);

} // namespace Settings
