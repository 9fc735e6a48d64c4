#pragma once

#include <QLabel>

struct TComSettings;
class TComPort;

// The line as a bench engineer writes it: "9600 8N1", with "RTS/CTS" or "XON/XOFF"
// after it under flow control.
QString LineText(const TComSettings &settings);

// The port and its line as the status bar shows them while the port is open:
// "ttyUSB0 · 9600 8N1".
QString ConnectionText(const TComSettings &settings);

// The status bar's permanent part: the connection while the port is open, nothing while
// it is closed. It follows the port by itself, whatever opened, reopened or changed it.
class TConnectionStatus : public QLabel
{
    Q_OBJECT

public:
    TConnectionStatus(const TComPort &port, QWidget *parent);

private:
    void follow();

    const TComPort &m_port;
};
