#pragma once

#include <QObject>

#include <functional>

class QAbstractButton;
class QInputEvent;
class QWidget;

// A write held by flow control freezes the window until its timeout. Presses of the button
// made meanwhile wait in the input queue, and each would start another write that blocks
// again: five presses under XOFF froze the window for 9.5 s. This drops the presses of one
// button that were made while its action blocked, told by the input events' timestamps, so
// one user action costs at most one timeout.
//
// It watches the window's own input, where the windowing system's events arrive with its
// clock; events sent straight to a widget (by a test, say) pass untouched.
class BlockedPressFilter : public QObject
{
public:
    // window must have its native window created.
    BlockedPressFilter(QWidget *window, QAbstractButton *button);

    // Runs the button's action; presses of the button made until it returns are dropped.
    void RunBlocking(const std::function<void()> &action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pressesButton(const QInputEvent &event) const;
    bool madeWhileBlocked(quint64 timestamp) const;

    QWidget *m_window;
    QAbstractButton *m_button;
    quint64 m_lastInputTime = 0; // of the latest press the window received: what started an action
    quint64 m_blockedFrom = 0;
    quint64 m_blockedFor = 0;
};
