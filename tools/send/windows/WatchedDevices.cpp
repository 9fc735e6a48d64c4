#include "WatchedDevices.h"

#include <chrono>

namespace Send {

DeviceWaits::Wake WatchedDevices::WaitForChange(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool changed = false;
    const auto noting = m_watch.Changed.Subscribe([&changed] { changed = true; });
    const HANDLE stop = m_stop.Event();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        if (m_stop.Requested())
            return Wake::Stopped;
        if (changed)
            return Wake::Changed;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Wake::TimedOut;
        MsgWaitForMultipleObjects(1, &stop, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
    }
}

} // namespace Send
