#pragma once

#include "BlockedPresses.h"

#include <windows.h>

#include <functional>

// Presses of Send (Enter from any control of the window, Space on Send, a click on it) made
// while a send blocked on a held line: they waited in the input queue, and each would start
// another write that blocks again. They are told by their message times and dropped before
// anything sees them, so one press costs at most one write timeout.
class SendPresses
{
public:
    SendPresses(HWND window, HWND send) : m_window(window), m_send(send) {}

    // True when msg is a press of Send made while a send blocked: drop it.
    bool Drops(const MSG &msg);

    // Runs the send that the latest press admitted started, and keeps how long it blocked.
    void RunBlocking(const std::function<void()> &action);

private:
    bool pressesSend(const MSG &msg) const;

    HWND m_window;
    HWND m_send;
    BlockedPresses m_presses;
};
