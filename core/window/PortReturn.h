#pragma once

#include "DeviceReturn.h"
#include "DeviceWatch.h"

#include <string>

// The window's wait for its lost device: who the open device is, remembered while the port
// is open; once the port is lost, the watch for that device on the port's name, until it
// is back (the window reopens it) or the user ends the wait (the port button, another port
// in Port Settings, the window closing). A port the user closed is never waited for.
class PortReturn
{
public:
    // The watch outlives this; nullptr: a lost port is not waited for.
    explicit PortReturn(DeviceWatch *watch) : m_watch(watch) {}
    ~PortReturn() { End(); }
    PortReturn(const PortReturn &) = delete;
    PortReturn &operator=(const PortReturn &) = delete;

    // The port opened under this name: the device is asked who it is, for a loss to come.
    void Opened(const std::string &portName);

    // The open port was lost: the watch starts. False when there is no watch, or the system
    // could not say who the device was (it is then not waited for: another could be opened).
    bool Begin();
    void End();
    bool Waiting() const { return m_waiting; }
    const std::string &PortName() const { return m_portName; }

    // What answers to the port's name now, told against the device waited for.
    DeviceReturn::Seen Look() const;
    // The hint row's words for it.
    std::string Hint(DeviceReturn::Seen seen) const;

private:
    DeviceWatch *m_watch;
    std::string m_portName;
    DeviceIdentity m_device;
    bool m_waiting = false;
};
