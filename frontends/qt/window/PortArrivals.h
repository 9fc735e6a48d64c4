#pragma once

#include "Notification.h"

#include <QObject>

class PosixComPort;
class QSocketNotifier;

// Tells the port when bytes have arrived, from the window's event loop: its device's
// descriptor is watched while the port is open, and each time it is readable the port reads
// (and drops) what came, or finds the device gone and closes. Nothing is watched, and no
// time is spent, while the port is closed.
class TPortArrivals : public QObject
{
    Q_OBJECT

public:
    TPortArrivals(PosixComPort &port, QObject *parent);

private:
    void watch();
    void stopWatching();

    PosixComPort &m_port;
    QSocketNotifier *m_notifier = nullptr;
    Notification<>::Subscription m_opened;
    Notification<>::Subscription m_closed;
};
