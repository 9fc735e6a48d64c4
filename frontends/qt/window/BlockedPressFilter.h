#pragma once

#include "BlockedPresses.h"

#include <QObject>

#include <functional>

class QAbstractButton;
class QInputEvent;
class QWidget;

// Drops the presses of one button that were made while its action blocked (the core's
// BlockedPresses has the rule and why), told by the timestamps of the window's input.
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

    QWidget *m_window;
    QAbstractButton *m_button;
    BlockedPresses m_presses;
};
