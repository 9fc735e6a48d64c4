#include "BlockedPresses.h"

bool BlockedPresses::Admit(uint64_t timestamp)
{
    if (timestamp > m_blockedFrom && timestamp < m_blockedFrom + m_blockedFor)
        return false;
    m_lastPress = timestamp;
    return true;
}

void BlockedPresses::Ended(Action action, uint64_t milliseconds)
{
    // A start taken from an older press only makes the span end earlier than it did.
    m_blockedFrom = action.pressedAt;
    m_blockedFor = action.pressedAt ? milliseconds : 0;
}
