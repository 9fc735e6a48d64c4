/*
 * Picks a window's top left corner within a monitor's work area, and looks that area up.
 */
#include "WindowPlacement.h"

#include <algorithm>

POINT WindowPosition(const RECT &workArea, POINT drawn, SIZE frame)
{
    if (drawn.x >= workArea.left && drawn.y >= workArea.top && drawn.x + frame.cx <= workArea.right
        && drawn.y + frame.cy <= workArea.bottom)
        return drawn;
    const LONG x = workArea.left + (workArea.right - workArea.left - frame.cx) / 2;
    const LONG y = workArea.top + (workArea.bottom - workArea.top - frame.cy) / 2;
    // A frame 1200 wide in an area 1000 wide centres at left - 100; max brings it back to left.
    return {std::max(workArea.left, x), std::max(workArea.top, y)};
}

RECT WorkAreaAt(POINT point)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}
