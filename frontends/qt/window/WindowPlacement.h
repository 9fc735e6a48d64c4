#pragma once

#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// Where a window of this frame size goes: at the drawn position when the whole window
// fits on the available part of the screen there, else centred on it (and at its top
// left when it is larger than the screen, so the title bar stays in reach).
QPoint WindowPosition(const QRect &available, const QPoint &drawn, const QSize &frameSize);

// The screen under the drawn position, or the primary one; none without a screen.
QScreen *ScreenFor(const QPoint &drawn);

// Moves the window there, on the screen under the drawn position (or the primary one).
// Before the window is first shown its frame is not known: frameAllowance is what the
// window manager's frame is expected to add to the client area (a border of half its
// width each side, as much again below, the title bar the rest of its height).
void PlaceWindow(QWidget &window, const QPoint &drawn, const QSize &frameAllowance);
