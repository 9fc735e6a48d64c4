#pragma once

#include <string>

// The user's folders as the XDG base directory rules name them. A variable that holds a
// relative path is ignored, as the rules say; HOME unset (or relative) is read from the
// password database, so a user never shares another's folders through "/".
namespace UserFolders {

// The variable's value when it is an absolute path, else "".
std::string AbsoluteFrom(const char *variable);

// $HOME, else the user's home in the password database; "" when neither is known.
std::string Home();

// $XDG_CONFIG_HOME, else ~/.config; "" without a home.
std::string ConfigHome();

// $XDG_STATE_HOME, else ~/.local/state; "" without a home.
std::string StateHome();

} // namespace UserFolders
