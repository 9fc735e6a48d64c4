#include "WatchedDevices.h"

#include <chrono>

namespace Send {

DeviceWaits::Wake WatchedDevices::WaitForChange(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool changed = false;
    const auto noting = m_watch.Changed.Subscribe([&changed] { changed = true; });
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        switch (m_stopSignals.wait(m_watch.Descriptor(), left > 0 ? static_cast<int>(left) : 0)) {
        case StopSignals::Wait::Stopped:
            return Wake::Stopped;
        case StopSignals::Wait::TimedOut:
            return Wake::TimedOut;
        case StopSignals::Wait::Ready:
            m_watch.TakeChanges();
            if (changed)
                return Wake::Changed;
            break; // woken for nothing that matters
        }
    }
}

} // namespace Send
