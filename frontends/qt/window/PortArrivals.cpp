#include "PortArrivals.h"

#include "PosixComPort.h"

#include <QSocketNotifier>

TPortArrivals::TPortArrivals(PosixComPort &port, QObject *parent) : QObject(parent), m_port(port)
{
    m_opened = port.AfterOpen.Subscribe([this] { watch(); });
    m_closed = port.AfterClose.Subscribe([this] { stopWatching(); });
    if (port.Connected())
        watch();
}

void TPortArrivals::watch()
{
    stopWatching();
    m_notifier = new QSocketNotifier(m_port.Device().Descriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { m_port.ReadArrived(); });
}

void TPortArrivals::stopWatching()
{
    if (!m_notifier)
        return;
    // The notifier may be the one whose signal we are in: it goes once that has returned.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
}
