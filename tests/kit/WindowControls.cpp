#include "WindowControls.h"

#include "ComMainForm.h"
#include "PosixComPort.h"

#include <stdexcept>

QPointF ControlCentre(const QString &objectName)
{
    PosixComPort port;
    TfrmMain window{port};
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show(); // lays the window out as it would on screen
    const auto *control = window.findChild<QWidget *>(objectName);
    if (!control)
        throw std::invalid_argument("the main window has no control named " + objectName.toStdString());
    const QPointF centre = control->mapTo(&window, QRectF(control->rect()).center());
    return {centre.x() / window.width(), centre.y() / window.height()};
}
