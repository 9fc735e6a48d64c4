#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Every way a control of a window can lose part of itself, as the screen shows it: smaller
// than its text needs in its own font, reaching out of its parent (which cuts it off),
// drawn over a sibling, or a window reaching off the screen's work area. Empty when none.
// What the system draws at its own sizes (a radio button's circle) is taken at the DPI the
// window was laid out for.
std::vector<std::string> LayoutFaults(HWND window, UINT dpi);

// The status text as shown: its lines joined with spaces.
std::string ShownText(HWND label);

// Lets the window handle what is queued for it (layout, paint).
void Settle();
