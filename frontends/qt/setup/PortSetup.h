#pragma once

#include "ComTypes.h"

#include <optional>

class QWidget;

// Runs the port's modal setup dialog over the system's serial ports, starting on the
// current settings. It changes nothing itself: the chosen settings on OK, nothing on Cancel.
std::optional<TComSettings> RunSetupDialog(const TComSettings &current, QWidget *parent);
