/*
 * Times a blocking action and then drops the button presses that fall within it. RunBlocking
 * reports the action's start and length to m_presses; eventFilter picks out the key and mouse
 * events that would work the button and asks m_presses, by their timestamps, whether each may
 * pass. Other input goes through without being asked about.
 */
#include "BlockedPressFilter.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QWindow>

BlockedPressFilter::BlockedPressFilter(QWidget *window, QAbstractButton *button)
    : QObject(window), m_window(window), m_button(button)
{
    window->windowHandle()->installEventFilter(this);
}

void BlockedPressFilter::RunBlocking(const std::function<void()> &action)
{
    QElapsedTimer blocked;
    blocked.start();
    // The timestamp of the press that started the action is the start in the events' clock.
    const BlockedPresses::Action started = m_presses.Starting();
    // Runs on leaving the function, after the action, so the span is recorded even when the action
    // throws; the length is in milliseconds.
    const auto recordSpan = qScopeGuard([&] { m_presses.Ended(started, static_cast<uint64_t>(blocked.elapsed())); });
    action();
}

bool BlockedPressFilter::pressesButton(const QInputEvent &event) const
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<const QKeyEvent &>(event).key();
        // Enter presses the window's default button from any control.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
        return m_button->hasFocus() && (key == Qt::Key_Space || key == Qt::Key_Select);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const QPoint at = static_cast<const QMouseEvent &>(event).position().toPoint();
        // childAt gives the innermost child under the pointer, so a widget inside the button
        // counts as the button too.
        const QWidget *under = m_window->childAt(at);
        return under && (under == m_button || m_button->isAncestorOf(under));
    }
    default:
        return false;
    }
}

bool BlockedPressFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto &input = *static_cast<QInputEvent *>(event);
        if (!pressesButton(input))
            break;
        // Returning true ends the event here, before it reaches the window or a filter installed
        // earlier.
        if (!m_presses.Admit(input.timestamp()))
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
