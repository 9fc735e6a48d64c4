#include "ComDataPacket.h"

#include "ComPort.h"

TComDataPacket::TComDataPacket(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ComDataPacket"));
}

void TComDataPacket::SetComPort(TComPort *port)
{
    connect(port, &TComPort::BytesReceived, this, &TComDataPacket::collect);
    // A packet begun before the port closed is no part of what comes after it opens again.
    connect(port, &TComPort::AfterClose, this, [this] { m_pending.clear(); });
}

void TComDataPacket::collect(const QByteArray &bytes)
{
    if (Size <= 0) {
        emit Packet(bytes); // no packet size: every arrival is a packet of its own
        return;
    }
    m_pending.append(bytes);
    qsizetype start = 0;
    for (; m_pending.size() - start >= Size; start += Size)
        emit Packet(m_pending.mid(start, Size));
    m_pending.remove(0, start);
}
