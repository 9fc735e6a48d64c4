#pragma once

#include "Notification.h"

#include <QLabel>

#include <vector>

struct TComSettings;
class TComPort;

// The line as a bench engineer writes it: "9600 8N1", with "RTS/CTS" or "XON/XOFF"
// after it under flow control.
QString LineText(const TComSettings &settings);

// The port and its line as its tool tip gives them while the port is open:
// "/dev/serial/by-id/usb-FTDI_...-port0 · 9600 8N1".
QString ConnectionText(const TComSettings &settings);

// The device a port name leads to, under /dev: "ttyUSB0" for a by-id link to it, "pts/3".
QString ShortPortName(const QString &port);

// The status bar's line under the status: the connection while the port is open
// ("ttyUSB0 · 9600 8N1 XON/XOFF"), nothing while it is closed. It follows the port by
// itself, whatever opened, reopened or changed it.
class TConnectionStatus : public QLabel
{
    Q_OBJECT

public:
    TConnectionStatus(TComPort &port, QWidget *parent);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void follow();
    void fitText();

    const TComPort &m_port;
    QString m_shown; // the whole line, before it is fitted to the width
    std::vector<Notification<>::Subscription> m_following;
};
