#pragma once

#include "ComPort.h"
#include "SendOptions.h"

#include <optional>
#include <string>
#include <string_view>

namespace Send {

// The port as orvane-send uses it: the settings the window stored, with this run's
// overrides on top, never stored back; held for this process alone while it is open, and
// the device's line put back as it was when it closes.
class PortLine
{
public:
    // The port must outlive this.
    PortLine(TComPort &port, const LineOverrides &overrides);

    // Loads the stored settings, applies the overrides and opens the port. Throws EComPort.
    void Open();

    // Writes one command line whole, or throws EComPort (a short write included). Bytes
    // the node sent meanwhile are read and dropped, as the window drops them.
    void Send(std::string_view line);

    // Lets the port go after its last bytes are out. Throws EComPort.
    void Close();

    // Whether the device has gone (what the node sent meanwhile is read and dropped).
    bool Lost();
    // Opens the device again once it is back, with the same settings; a line the loss cut
    // stays guarded. Throws EComPort.
    void Reopen();

    std::string portName() const { return m_port.Settings().Port; }

private:
    TComPort &m_port;
    LineOverrides m_overrides;
    std::optional<EComPort> m_lost;
    Notification<const EComPort &>::Subscription m_losing;
};

} // namespace Send
