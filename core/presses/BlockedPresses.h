#pragma once

#include <cstdint>

// A write held by flow control holds the window's thread until its timeout. Presses of
// Send made meanwhile wait in the input queue, and each would start another write that
// blocks again: five presses under XOFF froze the window for 9.5 s. The presses made while
// the action blocked are dropped, told by their timestamps (the windowing system's clock, in
// milliseconds), so one user action costs at most one timeout.
class BlockedPresses
{
public:
    // A press of the button made at this time. False when it was made while the button's
    // action blocked: it is dropped. Else it is the press that starts the next action.
    bool Admit(uint64_t timestamp);

    // The action about to run, started by the latest press admitted (none when it is started
    // by code, and then nothing is dropped after it).
    struct Action {
        uint64_t pressedAt = 0;
    };
    Action Starting() const { return {m_lastPress}; }

    // The action ran this long.
    void Ended(Action action, uint64_t milliseconds);

private:
    uint64_t m_lastPress = 0;
    uint64_t m_blockedFrom = 0;
    uint64_t m_blockedFor = 0;
};
