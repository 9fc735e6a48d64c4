#pragma once

#include <QAbstractNativeEventFilter>

class QWindow;

// Return and keypad Enter for the main window, caught as the X server sends them: before Qt
// translates the key, stamps _NET_WM_USER_TIME and tries its shortcut map, all of which
// stand between the key and the line on the wire. The key goes straight to the window, as
// Qt would deliver it, where the window's own filter presses Send; the window's logic stays
// in one place. Only on X11 (xcb): under Wayland it is not installed and Qt's path is taken.
// Not taken: a key with Shift, Ctrl, Alt or Super held, or while a modal window is open.
// The keycodes are read once at start; a keyboard remapped later is not followed.
class ReturnKeyFilter : public QAbstractNativeEventFilter
{
public:
    // Installs itself on the application when it runs on X11; a no-op elsewhere.
    explicit ReturnKeyFilter(QWindow *window);
    ~ReturnKeyFilter() override;
    ReturnKeyFilter(const ReturnKeyFilter &) = delete;
    ReturnKeyFilter &operator=(const ReturnKeyFilter &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QWindow *m_window;
    unsigned m_returnCode = 0;
    unsigned m_enterCode = 0;
    bool m_installed = false;
};
