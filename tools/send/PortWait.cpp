#include "PortWait.h"

#include "DeviceReturn.h"
#include "Messages.h"
#include "ScriptRun.h"

#include <chrono>

namespace Send {

namespace {

long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ChangeWait::ChangeWait(DeviceWatch &watch, int timeoutMs)
    : m_deadline(nowMs() + timeoutMs), m_noting(watch.Changed.Subscribe([this] { m_changed = true; }))
{
}

int ChangeWait::MillisecondsLeft() const
{
    const long long left = m_deadline - nowMs();
    return left > 0 ? static_cast<int>(left) : 0;
}

PortWait::PortWait(PortLine &port, DeviceWaits &waits, int seconds) : m_port(port), m_waits(waits), m_seconds(seconds)
{
}

int PortWait::millisecondsLeft() const
{
    const long long left = m_deadline - nowMs();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string PortWait::seconds() const
{
    return std::to_string(m_seconds) + " s";
}

void PortWait::Open()
{
    DeviceWatch &watch = m_waits.Watch();
    m_deadline = nowMs() + m_seconds * 1000LL;
    bool watching = false;
    for (;;) {
        try {
            m_port.Open(); // the port's name is known from here, settings and overrides read
            break;
        } catch (const EComPort &e) {
            if (!watching) {
                // A device that is there and will not open is reported at once.
                if (watch.IdentityOf(m_port.portName()).Present())
                    throw;
                // Tried again once watched: a device that came meanwhile is not missed.
                watch.Watch(m_port.portName());
                watching = true;
                Tell("waiting up to " + seconds() + " for " + m_port.portName() + " to appear");
                continue;
            }
            // A device that has just come may not open yet (its group not set): the next
            // change tries again.
            const DeviceWaits::Wake wake = m_waits.WaitForChange(millisecondsLeft());
            if (wake == DeviceWaits::Wake::Stopped)
                throw EPortWaitEnded("", "", true);
            if (wake == DeviceWaits::Wake::TimedOut)
                throw EPortWaitEnded(e.message(), m_port.portName() + " did not appear within " + seconds(), false);
        }
    }
    watch.Stop();
    m_device = watch.IdentityOf(m_port.portName());
}

void PortWait::Send(std::string_view line)
{
    if (m_port.Lost())
        waitForReturn();
    try {
        m_port.Send(line);
    } catch (const EComPort &e) {
        if (!m_port.Lost())
            throw;
        throw ELineCutByLoss(e);
    }
}

void PortWait::waitForReturn()
{
    DeviceWatch &watch = m_waits.Watch();
    const std::string &portName = m_port.portName();
    // A device that said nothing of itself when it opened is known by its name.
    const DeviceIdentity device = m_device.Present() ? m_device : DeviceIdentity{"name:" + portName, portName};
    m_deadline = nowMs() + m_seconds * 1000LL;
    watch.Watch(portName);
    const std::string on = device.words == portName ? "" : " on " + portName;
    Tell("waiting up to " + seconds() + " for " + device.words + " to come back" + on);
    std::string toldOf; // the different device last told of
    for (;;) {
        const DeviceIdentity now = watch.IdentityOf(portName);
        const DeviceReturn::Seen seen = DeviceReturn::Compare(device, now);
        if (seen == DeviceReturn::Seen::Same) {
            try {
                m_port.Reopen();
                watch.Stop();
                Tell(device.words + " is back" + on);
                return;
            } catch (const EComPort &) {
                // Not ready yet (its group not set, say): the next change tries again.
            }
        }
        if (seen == DeviceReturn::Seen::Different && now.key != toldOf) {
            Tell("the device on " + portName + " is a different one (" + now.words + "), not opened");
            toldOf = now.key;
        }
        const DeviceWaits::Wake wake = m_waits.WaitForChange(millisecondsLeft());
        if (wake == DeviceWaits::Wake::Stopped) {
            watch.Stop();
            throw EPortWaitEnded("", "", true);
        }
        if (wake == DeviceWaits::Wake::TimedOut) {
            watch.Stop();
            throw EPortWaitEnded("Device lost, port closed",
                                 device.words + " did not come back" + on + " within " + seconds(), false);
        }
    }
}

} // namespace Send
