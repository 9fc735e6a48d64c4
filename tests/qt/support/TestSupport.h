#pragma once

#include "CoreSupport.h"

#include <QString>

#include <functional>

class QWidget;

// Shows the window and waits until it is the active one, as keys and focus need.
bool ShowActive(QWidget &window);

// Presses Return with the focus in this control, the way a keyboard does: through the
// window, which is where the tool takes Enter.
void PressReturnIn(QWidget *control, Qt::Key key = Qt::Key_Return);

// Runs action on the next modal window (dialog or message box) as soon as it shows.
// Actions asked for one after another get the modal windows in the order they show.
int OnNextModal(std::function<void(QWidget *)> action);
// Withdraws an action that has not run yet.
void CancelOnNextModal(int id);

// The text of the message box that the next call of trigger() shows, closed with OK.
QString MessageBoxTextDuring(const std::function<void()> &trigger);
