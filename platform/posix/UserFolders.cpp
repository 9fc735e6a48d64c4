/*
 * Picks each folder from its environment variable first and otherwise from a fixed path under the
 * home; an empty string means no absolute path was found.
 */
#include "UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace UserFolders {

std::string AbsoluteFrom(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && value[0] == '/' ? value : "";
}

std::string Home()
{
    if (std::string home = AbsoluteFrom("HOME"); !home.empty())
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no size to suggest.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    // A user without an entry gives 0 with found left null, so both are checked.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir
        || found->pw_dir[0] != '/')
        return {};
    return found->pw_dir;
}

namespace {

std::string fromVariableOrHome(const char *variable, const char *underHome)
{
    if (std::string folder = AbsoluteFrom(variable); !folder.empty())
        return folder;
    const std::string home = Home();
    // A home of "/" is dropped before joining, giving "/.config" rather than "//.config".
    return home.empty() ? std::string() : (home == "/" ? "" : home) + underHome;
}

} // namespace

std::string ConfigHome()
{
    return fromVariableOrHome("XDG_CONFIG_HOME", "/.config");
}

std::string StateHome()
{
    return fromVariableOrHome("XDG_STATE_HOME", "/.local/state");
}

} // namespace UserFolders
