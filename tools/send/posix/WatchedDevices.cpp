/*
 * Sleeps on the watch's descriptor until a change that matters, a stop signal or the timeout ends
 * the wait.
 */
#include "WatchedDevices.h"

namespace Send {

DeviceWaits::Wake WatchedDevices::WaitForChange(int timeoutMs)
{
    // Made once, outside the loop, so a wake-up for nothing does not restart the timeout.
    const ChangeWait wait(m_watch, timeoutMs);
    for (;;) {
        switch (m_stopSignals.wait(m_watch.Descriptor(), wait.MillisecondsLeft())) {
        case StopSignals::Wait::Stopped:
            return Wake::Stopped;
        case StopSignals::Wait::TimedOut:
            return Wake::TimedOut;
        case StopSignals::Wait::Ready:
            m_watch.TakeChanges();
            if (wait.Changed())
                return Wake::Changed;
            break; // woken for nothing that matters
        }
    }
}

} // namespace Send
