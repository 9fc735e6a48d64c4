#pragma once

#include <string>

// The port as the system's list names it: COM7 for \\.\COM7.
std::string ShortPortName(const std::string &port);
