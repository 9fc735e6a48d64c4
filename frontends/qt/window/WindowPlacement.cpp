#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QPoint WindowPosition(const QRect &available, const QPoint &drawn, const QSize &frameSize)
{
    if (available.contains(QRect(drawn, frameSize)))
        return drawn;
    QRect centred(QPoint(), frameSize);
    centred.moveCenter(available.center());
    return {qMax(available.left(), centred.left()), qMax(available.top(), centred.top())};
}

QScreen *ScreenFor(const QPoint &drawn)
{
    QScreen *screen = QGuiApplication::screenAt(drawn);
    return screen ? screen : QGuiApplication::primaryScreen();
}

void PlaceWindow(QWidget &window, const QPoint &drawn, const QSize &frameAllowance)
{
    QScreen *screen = ScreenFor(drawn);
    if (!screen) {
        window.move(drawn);
        return;
    }
    const QSize frame = window.frameGeometry().size().expandedTo(window.size() + frameAllowance);
    const QPoint framePosition = WindowPosition(screen->availableGeometry(), drawn, frame);
    // Before the window is first shown Qt knows no frame, so it places the client area where
    // the frame was meant to go, and the window manager draws the title bar above it: at the
    // screen's top, off the screen. The client area goes inside the frame that is expected.
    const bool frameKnown = window.frameGeometry() != window.geometry();
    window.move(frameKnown ? framePosition
                           : framePosition + QPoint(frameAllowance.width() / 2,
                                                    frameAllowance.height() - frameAllowance.width()));
}
