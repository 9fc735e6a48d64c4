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
    window.move(WindowPosition(screen->availableGeometry(), drawn, frame));
}
