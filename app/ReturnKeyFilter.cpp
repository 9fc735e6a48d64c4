#include "ReturnKeyFilter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#undef KeyPress // Xlib's, not QEvent's

ReturnKeyFilter::ReturnKeyFilter(QWindow *window) : m_window(window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return;
    m_returnCode = XKeysymToKeycode(x11->display(), XK_Return);
    m_enterCode = XKeysymToKeycode(x11->display(), XK_KP_Enter);
    qGuiApp->installNativeEventFilter(this);
    m_installed = true;
}

ReturnKeyFilter::~ReturnKeyFilter()
{
    if (m_installed)
        qGuiApp->removeNativeEventFilter(this);
}

bool ReturnKeyFilter::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *generic = static_cast<const xcb_generic_event_t *>(message);
    if ((generic->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto *key = static_cast<const xcb_key_press_event_t *>(message);
    constexpr uint16_t held = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4
                              | XCB_MOD_MASK_5; // Caps Lock and Num Lock do not count
    const bool isReturn = key->detail == m_returnCode;
    if ((!isReturn && key->detail != m_enterCode) || (key->state & held) || key->event != m_window->winId()
        || QGuiApplication::modalWindow())
        return false;
    QKeyEvent press(QEvent::KeyPress, isReturn ? Qt::Key_Return : Qt::Key_Enter,
                    isReturn ? Qt::NoModifier : Qt::KeypadModifier);
    QCoreApplication::sendEvent(m_window, &press);
    return true; // delivered: Qt must not deliver it again
}
