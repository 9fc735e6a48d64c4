#pragma once

#include <QString>

#include <string>

// What opening the device at this path says: "" when it opens (and it is closed again at
// once), else the port layer's message. Tells whether someone else holds a port.
std::string OpenError(const QString &path);

// CPU time this process has used so far, user and system, in milliseconds.
double CpuMilliseconds();
