#include "ComDataPacket.h"

#include "ComPort.h"

void TComDataPacket::SetComPort(TComPort &port)
{
    m_received = port.BytesReceived.Subscribe([this](std::string_view bytes) { collect(bytes); });
    // A packet begun before the port closed is no part of what comes after it opens again.
    m_closed = port.AfterClose.Subscribe([this] { m_pending.clear(); });
}

void TComDataPacket::collect(std::string_view bytes)
{
    if (Size <= 0) {
        Packet.Notify(bytes); // no packet size: every arrival is a packet of its own
        return;
    }
    m_pending += bytes;
    const auto size = static_cast<std::size_t>(Size);
    std::size_t start = 0;
    for (; m_pending.size() - start >= size; start += size)
        Packet.Notify(std::string_view(m_pending).substr(start, size));
    m_pending.erase(0, start);
}
