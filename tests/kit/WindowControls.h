#pragma once

#include <QPointF>
#include <QString>

// Where a control of the tool's main window sits: the centre of the child with this object
// name (such as "btnStartStop"), as fractions of the window's client area. Read from a main
// window built in this process and never shown on screen, so a script or test clicks where
// the window's own layout puts the control, at any DPI. Needs a QApplication; throws
// std::invalid_argument when the window has no such control.
QPointF ControlCentre(const QString &objectName);
