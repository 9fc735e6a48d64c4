#pragma once

// A serial line whose adapter the test pulls and plugs back, for the window's reopen: on
// Linux a pseudo-terminal behind a by-id-style link in a private folder standing in for
// /dev and /dev/serial/by-id, watched by the platform's watch there; under Wine a COM port
// whose far end is the simulated node, ended and mapped again by replug-run, with the
// device instance a driver makes and the arrival message Windows sends made by the test.
#include "DeviceWatch.h"
#include "SerialDevice.h"

#include <memory>
#include <string>
#include <vector>

class ReplugLine
{
public:
    // The line for this run; nullptr when the run gives none (the test then skips).
    static std::unique_ptr<ReplugLine> Make();
    virtual ~ReplugLine() = default;

    // A device of this platform, for the port of the test's, and the platform's watch.
    virtual std::unique_ptr<SerialDevice> Device() = 0;
    virtual DeviceWatch &Watch() = 0;
    // The port's name, as the settings give it.
    virtual std::string PortName() const = 0;

    enum class Adapter { First, Other };
    // The adapter pulled: the far end goes, its names with it.
    virtual void Unplug() = 0;
    // An adapter plugged in under the port's name: the first one again, on a new line, or
    // another one.
    virtual void Plug(Adapter adapter) = 0;

    // Lets the port find a loss, as the event loop does (port is the window's).
    virtual void SettleLoss() = 0;
    // Lets the watch tell what changed, as the event loop does; false when it told nothing.
    virtual bool SettleDevices() = 0;

    // The next `count` lines the far end received since the last plug, as Heard gives them
    // (and, after a pause, any more: a line too many shows).
    virtual std::vector<std::string> Received(std::size_t count) = 0;
    virtual std::string Heard(const std::string &bytes) const = 0;
};
