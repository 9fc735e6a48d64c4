#include "port/ComDataPacket.h"

#include "port/ComPort.h"

TComDataPacket::TComDataPacket(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ComDataPacket"));
}

void TComDataPacket::SetComPort(TComPort *port)
{
    connect(port, &TComPort::BytesReceived, this, &TComDataPacket::collect);
}

void TComDataPacket::collect(const QByteArray &bytes)
{
    if (Size <= 0) {
        emit Packet(bytes); // no packet size: every arrival is a packet of its own
        return;
    }
    m_pending.append(bytes);
    while (m_pending.size() >= Size) {
        emit Packet(m_pending.left(Size));
        m_pending.remove(0, Size);
    }
}
