#pragma once

#include <windows.h>

// Where a window of a given outer size goes: at the drawn position when it lies whole in the
// work area of the monitor there, else centred in that work area, never above or left of it.
POINT WindowPosition(const RECT &workArea, POINT drawn, SIZE frame);

// The work area of the monitor nearest a point.
RECT WorkAreaAt(POINT point);
