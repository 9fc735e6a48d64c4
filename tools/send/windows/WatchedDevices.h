#pragma once

#include "ConsoleStop.h"
#include "PortWait.h"
#include "WindowsDeviceWatch.h"

namespace Send {

// The watch's window served on this thread while waiting, beside the console's stop.
class WatchedDevices : public DeviceWaits
{
public:
    explicit WatchedDevices(ConsoleStop &stop) : m_stop(stop) {}

    DeviceWatch &Watch() override { return m_watch; }
    Wake WaitForChange(int timeoutMs) override;

private:
    ConsoleStop &m_stop;
    WindowsDeviceWatch m_watch;
};

} // namespace Send
