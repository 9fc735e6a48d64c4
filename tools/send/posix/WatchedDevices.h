#pragma once

#include "PortWait.h"
#include "PosixDeviceWatch.h"
#include "StopSignals.h"

namespace Send {

// The watch's descriptor waited on beside the stop signals.
class WatchedDevices : public DeviceWaits
{
public:
    explicit WatchedDevices(StopSignals &stopSignals) : m_stopSignals(stopSignals) {}

    DeviceWatch &Watch() override { return m_watch; }
    Wake WaitForChange(int timeoutMs) override;

private:
    StopSignals &m_stopSignals;
    PosixDeviceWatch m_watch;
};

} // namespace Send
