#include "WatchedDevices.h"

#include "DeviceMessages.h"

#include <chrono>

namespace Send {

DeviceWaits::Wake WatchedDevices::WaitForChange(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool changed = false;
    const auto noting = m_watch.Changed.Subscribe([&changed] { changed = true; });
    const HANDLE stop = m_stop.Event();
    const DeviceMessages *user = DeviceMessages::Loaded(); // the watch's window is served here
    for (;;) {
        MSG message;
        while (user && user->TakeMessage(&message, nullptr, 0, 0, PM_REMOVE))
            user->Dispatch(&message);
        if (m_stop.Requested())
            return Wake::Stopped;
        if (changed)
            return Wake::Changed;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Wake::TimedOut;
        if (user)
            user->WaitForObjectsOrMessages(1, &stop, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
        else
            WaitForSingleObject(stop, static_cast<DWORD>(left));
    }
}

} // namespace Send
