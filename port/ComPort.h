#pragma once

#include "ComTypes.h"
#include "CutLineMemory.h"
#include "EComPort.h"
#include "SerialDevice.h"

#include <QByteArray>
#include <QObject>

#include <string>

class QSocketNotifier;

// The serial port as the window sees it: open, close, write, settings load and store (the
// setup dialog that edits its settings is in port/setup, apart from this Qt Core layer).
// Received bytes are read on the main thread as they arrive and handed on through
// BytesReceived; no thread of its own is needed.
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
    // many were sent. What was still queued at the timeout is discarded.
    qint64 WriteStr(const QByteArray &text);

    // Writes one command line, whole and alone, or raises EComPort: "WriteFile function
    // failed" with the system's code, or "Write timed out (8 of 9 bytes written)" when the
    // timeout cut it short, the count being of this line's bytes. After a line cut short the
    // node may hold its start, so the next line to that device, from this process or any
    // other, is preceded by LineBreaker: the cut line then ends in a byte no command holds
    // and is rejected, and the new one stands alone.
    void WriteCommandLine(const QByteArray &line);
    static constexpr const char *LineBreaker = "!\r\n";

    // The driver's output queue; a test supplies its own, as a pseudo-terminal has none.
    // The queue must outlive the port. nullptr: the kernel's.
    void SetDriverQueue(DriverQueue *queue);

    // Where the devices with a line cut short are remembered; a test supplies its own. The
    // memory must outlive the port. nullptr: the system's, shared by every process.
    void SetCutLineMemory(CutLineMemory *memory);

    void LoadSettings(const QString &settingsPath);
    void StoreSettings(const QString &settingsPath) const;

signals:
    void AfterOpen();
    void AfterClose();
    // New line settings took effect on the open port (a new port name reopens instead).
    void LineChanged();
    void BytesReceived(const QByteArray &bytes);
    // The device went away (an adapter pulled, the other end closed) and the port closed
    // itself; AfterClose has run by then. The error is what a failed call would have raised.
    void ConnectionLost(const EComPort &error);

private:
    void applyLine(int fd) const;
    void readArrived();
    void releaseDevice(int *flushError);

    SerialDevice::WriteOutcome writeBytes(const QByteArray &bytes);

    TComSettings m_settings;
    int m_fd = -1;
    SerialDevice::DeviceBefore m_before;
    DriverQueue *m_queue;
    CutLineMemory *m_cutLines;
    std::string m_device; // the open device's identity
    // The node may hold the start of a line: part of a line went and the rest did not. Read
    // from the memory on open, and written back when it changes: while the port is open no
    // other process can write to the device.
    bool m_lineBroken = false;
    QSocketNotifier *m_rxNotifier = nullptr;
};
