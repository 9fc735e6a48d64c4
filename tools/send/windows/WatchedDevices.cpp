/*
 * Waits for a device change, a console stop or the timeout, dispatching this thread's window
 * messages between sleeps so that the watch can notice changes.
 */
#include "WatchedDevices.h"

#include "DeviceMessages.h"

namespace Send {

DeviceWaits::Wake WatchedDevices::WaitForChange(int timeoutMs)
{
    const ChangeWait wait(m_watch, timeoutMs);
    const HANDLE stop = m_stop.Event();
    const DeviceMessages *user = DeviceMessages::Loaded(); // the watch's window is served here
    for (;;) {
        MSG message;
        while (user && user->TakeMessage(&message, nullptr, 0, 0, PM_REMOVE))
            user->Dispatch(&message);
        // Asked before Changed(), so a stop wins when both have come.
        if (m_stop.Requested())
            return Wake::Stopped;
        if (wait.Changed())
            return Wake::Changed;
        const int left = wait.MillisecondsLeft();
        if (left == 0)
            return Wake::TimedOut;
        // A left of -1 casts to 0xFFFFFFFF, which is INFINITE.
        if (user)
            user->WaitForObjectsOrMessages(1, &stop, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
        else
            WaitForSingleObject(stop, static_cast<DWORD>(left));
    }
}

} // namespace Send
