/*
 * Splits a settings path at its backslashes into a known root and the keys below it.
 */
#include "SettingsPath.h"

#include "AsciiText.h"

namespace Settings {

std::optional<SettingsKey> ParseSettingsPath(std::string_view path)
{
    const std::size_t slash = path.find('\\');
    const std::string_view root = path.substr(0, slash);
    SettingsKey key;
    if (AsciiText::EqualsIgnoringCase(root, "HKEY_LOCAL_MACHINE"))
        key.root = SettingsKey::Root::LocalMachine;
    else if (AsciiText::EqualsIgnoringCase(root, "HKEY_CURRENT_USER"))
        key.root = SettingsKey::Root::CurrentUser;
    else
        return std::nullopt;

    // Without this test a path that is only a root would wrap npos + 1 round to 0 and list the
    // root as its own first key.
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    while (!rest.empty()) {
        const std::size_t next = rest.find('\\');
        const std::string_view part = rest.substr(0, next);
        if (!part.empty())
            key.keys.emplace_back(part);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    return key;
}

} // namespace Settings
