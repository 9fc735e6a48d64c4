#pragma once

#include "Notification.h"

#include <string>
#include <string_view>

class TComPort;

// Collects what the port receives into packets of Size bytes and hands each one to
// Packet; with no one subscribed to Packet, the bytes are simply dropped.
class TComDataPacket
{
public:
    void SetComPort(TComPort &port);

    int Size = 100;
    Notification<std::string_view> Packet;

private:
    void collect(std::string_view bytes);

    std::string m_pending;
    Notification<std::string_view>::Subscription m_received;
    Notification<>::Subscription m_closed;
};
