#pragma once

#include "ComTypes.h"

#include <string>

// What opening the device at this path says: "" when it opens (and it is closed again at
// once), else the port layer's message. Tells whether someone else holds a port.
std::string OpenError(const std::string &path);

// CPU time this process has used so far, user and system, in milliseconds.
double CpuMilliseconds();

// Loads the tool's stored settings into a port that starts from `before`: "" when they load,
// else the port layer's message. `loaded` is what the port holds afterwards either way.
std::string LoadStoredSettings(const TComSettings &before, TComSettings &loaded);
