#pragma once

#include <string>

// The device a port name leads to, under /dev: "ttyUSB0" for a by-id link to it, "pts/3".
// Two adapters are told apart by it where their by-id names differ only far inside.
std::string ShortPortName(const std::string &port);
