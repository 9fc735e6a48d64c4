#pragma once

#include <QByteArray>
#include <QObject>

class TComPort;

// Collects what the port receives into packets of Size bytes and hands each one to
// Packet; with nothing connected to Packet, the bytes are simply dropped.
class TComDataPacket : public QObject
{
    Q_OBJECT

public:
    explicit TComDataPacket(QObject *parent = nullptr);

    void SetComPort(TComPort *port);
    int Size = 100;

signals:
    void Packet(const QByteArray &packet);

private:
    void collect(const QByteArray &bytes);

    QByteArray m_pending;
};
