/*
 * Remembers who the device was when its port opened, so that after a loss whatever answers to that
 * name can be compared with it.
 */
#include "PortReturn.h"

void PortReturn::Opened(const std::string &portName)
{
    End();
    m_portName = portName;
    m_device = m_watch ? m_watch->IdentityOf(portName) : DeviceIdentity{};
}

bool PortReturn::Begin()
{
    if (!m_watch || !m_device.Present())
        return false;
    m_watch->Watch(m_portName);
    m_waiting = true;
    return true;
}

void PortReturn::End()
{
    // True only after Begin found a watch, so m_watch is not null here.
    if (m_waiting)
        m_watch->Stop();
    m_waiting = false;
}

DeviceReturn::Seen PortReturn::Look() const
{
    return DeviceReturn::Compare(m_device, m_watch->IdentityOf(m_portName));
}

std::string PortReturn::Hint(DeviceReturn::Seen seen) const
{
    return DeviceReturn::WaitingHint(m_device, m_portName, seen);
}
