#pragma once

#include "ComTypes.h"
#include "EComPort.h"
#include "LineSettings.h"

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// The serial port as the window sees it: open, close, write, settings load and store (the
// setup dialog that edits its settings is in port/setup, apart from this Qt Core layer). Received bytes are read on the main thread as they arrive and handed
// on through BytesReceived; no thread of its own is needed.
class TComPort : public QObject
{
    Q_OBJECT

public:
    explicit TComPort(QObject *parent = nullptr);
    ~TComPort() override;

    bool Connected() const { return m_fd >= 0; }

    const TComSettings &Settings() const { return m_settings; }

    // Takes the settings as one update. On an open port they apply at once, and a new port
    // name closes and reopens it. The settings are kept even when applying them fails.
    void SetSettings(const TComSettings &settings);

    // Opens the device named by the port setting; AfterOpen runs before it returns.
    void Open();

    // Closes the device if open (it is released even when a step fails); AfterClose runs
    // before it returns.
    void Close();

    // Blocks until every byte is written or the write timeout has passed; returns how
    // many were written.
    qint64 WriteStr(const QByteArray &text);

    void LoadSettings(const QString &settingsPath);
    void StoreSettings(const QString &settingsPath) const;

signals:
    void AfterOpen();
    void AfterClose();
    void BytesReceived(const QByteArray &bytes);
    // The device went away (an adapter pulled, the other end closed) and the port closed
    // itself; AfterClose has run by then. The error is what a failed call would have raised.
    void ConnectionLost(const EComPort &error);

private:
    void applyLine(int fd) const;
    void readArrived();
    void releaseDevice(int *flushError);

    TComSettings m_settings;
    int m_fd = -1;
    // The line as the device had it before we opened it, put back when we let it go.
    LineSettings::KernelTermios m_lineBefore{};
    bool m_lineBeforeRead = false;
    QSocketNotifier *m_rxNotifier = nullptr;
};
