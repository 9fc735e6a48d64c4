#include "ComPort.h"

#include "SerialDevice.h"
#include "SettingsStore.h"

#include <QSocketNotifier>

// What POSIX has no counterpart for is kept as configured and not applied: DiscardNull
// (received bytes are dropped anyway), EventChar and Events (arrival is the one event
// watched), Buffer (the kernel sizes its own queues), the read timeouts (reads never wait)
// and TxContinueOnXoff (Linux never stops sending after it has sent XOFF).

TComPort::TComPort(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ComPort"));
}

TComPort::~TComPort()
{
    try {
        Close();
    } catch (...) {
        // the device is released all the same; there is no one left to tell
    }
}

void TComPort::applyLine(int fd) const
{
    LineSettings::KernelTermios line;
    int err = SerialDevice::GetLine(fd, line);
    if (err == 0)
        err = LineSettings::BuildTermios(m_settings, line);
    if (err == 0)
        err = SerialDevice::SetLine(fd, line);
    const LineSettings::ModemLines lines = LineSettings::ModemLinesFor(m_settings.FlowControl);
    if (err == 0)
        err = SerialDevice::SetModemLines(fd, lines.dtr, lines.rts);
    if (err != 0)
        throw EComPort(QStringLiteral("SetCommState function failed"), err);
}

void TComPort::Open()
{
    if (Connected())
        return;
    int fd = -1;
    if (const int err = SerialDevice::Open(m_settings.Port, fd))
        throw EComPort(QStringLiteral("Unable to open com port"), err);
    m_lineBeforeRead = SerialDevice::GetLine(fd, m_lineBefore) == 0;
    try {
        applyLine(fd);
        int lines = 0;
        if (const int err = SerialDevice::ReadModemLines(fd, lines))
            throw EComPort(QStringLiteral("GetCommModemStatus function failed"), err);
    } catch (...) {
        if (m_lineBeforeRead)
            SerialDevice::SetLine(fd, m_lineBefore);
        SerialDevice::Close(fd);
        throw;
    }
    m_fd = fd;
    m_rxNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_rxNotifier, &QSocketNotifier::activated, this, &TComPort::readArrived);
    emit AfterOpen();
}

void TComPort::releaseDevice(int *flushError)
{
    // The notifier may be the one whose signal we are in: it goes once that has returned.
    m_rxNotifier->setEnabled(false);
    m_rxNotifier->deleteLater();
    m_rxNotifier = nullptr;
    const int err = SerialDevice::DrainAndFlush(m_fd, m_settings.Timeouts.WriteTotalConstant);
    if (flushError)
        *flushError = err;
    // The next program on the device finds it as we found it; a gone device refuses, unharmed.
    if (m_lineBeforeRead)
        SerialDevice::SetLine(m_fd, m_lineBefore);
    SerialDevice::Close(m_fd);
    m_fd = -1;
    emit AfterClose();
}

void TComPort::Close()
{
    if (!Connected())
        return;
    int err = 0;
    releaseDevice(&err);
    if (err != 0)
        throw EComPort(QStringLiteral("PurgeComm function failed"), err);
}

qint64 TComPort::WriteStr(const QByteArray &text)
{
    if (!Connected())
        throw EComPort(QStringLiteral("WriteFile function failed"), EBADF);
    qsizetype written = 0;
    if (const int err = SerialDevice::Write(m_fd, text.constData(), text.size(),
                                            m_settings.Timeouts.writeTotal(text.size()), written))
        throw EComPort(QStringLiteral("WriteFile function failed"), err);
    return written;
}

void TComPort::readArrived()
{
    QByteArray bytes;
    bool hungUp = false;
    const int err = SerialDevice::ReadAvailable(m_fd, bytes, hungUp);
    if (!bytes.isEmpty())
        emit BytesReceived(bytes);
    // A gone device stays readable for ever: close at once rather than spin on it.
    if (hungUp || err != 0) {
        releaseDevice(nullptr); // flushing a gone device fails; that is no news
        // The system's code, where a read gave one, helps tell a pulled cable from a fault.
        const QString lost = QStringLiteral("Device lost, port closed");
        emit ConnectionLost(err != 0 ? EComPort(lost, err) : EComPort(lost));
    }
}

void TComPort::SetSettings(const TComSettings &settings)
{
    const TComSettings before = m_settings;
    m_settings = settings;
    if (!Connected() || before == settings)
        return;
    if (before.Port != settings.Port) {
        Close();
        Open();
        return;
    }
    applyLine(m_fd);
}

void TComPort::LoadSettings(const QString &settingsPath)
{
    const auto location = Settings::SettingsLocationFor(settingsPath, objectName());
    if (!location)
        throw EComPort(QStringLiteral("Failed to load settings"));

    TComSettings loaded = m_settings;
    bool complete = Settings::LoadSettingsFile(*location, loaded);
    // What was read before a failure stays set, as one update.
    try {
        SetSettings(loaded);
    } catch (const EComPort &) {
        complete = false;
    }
    if (!complete)
        throw EComPort(QStringLiteral("Failed to load settings"));
}

void TComPort::StoreSettings(const QString &settingsPath) const
{
    const auto location = Settings::SettingsLocationFor(settingsPath, objectName());
    if (!location)
        throw EComPort(QStringLiteral("Failed to store settings"));
    if (!Settings::StoreSettingsFile(*location, m_settings))
        throw EComPort(QStringLiteral("Failed to store settings"));
}
