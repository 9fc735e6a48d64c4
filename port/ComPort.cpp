#include "ComPort.h"

#include "SerialDevice.h"
#include "SettingsStore.h"

#include <QSocketNotifier>

// What POSIX has no counterpart for is kept as configured and not applied: DiscardNull
// (received bytes are dropped anyway), EventChar and Events (arrival is the one event
// watched), Buffer (the kernel sizes its own queues), the read timeouts (reads never wait)
// and TxContinueOnXoff (Linux never stops sending after it has sent XOFF).

TComPort::TComPort(QObject *parent)
    : QObject(parent), m_queue(&KernelDriverQueue()), m_cutLines(&SystemCutLineMemory())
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
    if (err != 0)
        throw EComPort(QStringLiteral("SetCommState function failed"), err);
    const LineSettings::KernelTermios before = line;
    err = LineSettings::BuildTermios(m_settings, line);
    if (err == 0)
        err = SerialDevice::SetLine(fd, line);
    // A driver that dropped one setting may have taken the others: the port goes on with
    // the line it had, not with half of the new one.
    if (err != 0)
        SerialDevice::SetLine(fd, before);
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
    SerialDevice::DeviceBefore before;
    if (const int err = SerialDevice::Open(m_settings.Port, fd, before))
        throw EComPort(QStringLiteral("Unable to open com port"), err);
    try {
        applyLine(fd);
        int lines = 0;
        if (const int err = SerialDevice::ReadModemLines(fd, lines))
            throw EComPort(QStringLiteral("GetCommModemStatus function failed"), err);
    } catch (...) {
        SerialDevice::Close(fd, before);
        throw;
    }
    m_fd = fd;
    m_before = before;
    m_device = SerialDevice::Identity(fd);
    m_lineBroken = !m_device.empty() && m_cutLines->IsCut(m_device);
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
    const int err = SerialDevice::DrainAndFlush(m_fd, m_settings.Timeouts.WriteTotalConstant, *m_queue);
    if (flushError)
        *flushError = err;
    SerialDevice::Close(m_fd, m_before);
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

SerialDevice::WriteOutcome TComPort::writeBytes(const QByteArray &bytes)
{
    if (!Connected())
        throw EComPort(QStringLiteral("WriteFile function failed"), EBADF);
    SerialDevice::WriteOutcome outcome;
    const int err = SerialDevice::Write(m_fd, bytes.constData(), bytes.size(),
                                        m_settings.Timeouts.writeTotal(bytes.size()), *m_queue, outcome);
    // Whatever the driver took may have reached the node, whatever was reported.
    bool broken = m_lineBroken;
    if (outcome.sent == bytes.size() && err == 0)
        broken = false;
    else if (outcome.handed > 0)
        broken = true;
    if (broken != m_lineBroken && !m_device.empty())
        m_cutLines->SetCut(m_device, broken);
    m_lineBroken = broken;
    if (err != 0)
        throw EComPort(QStringLiteral("WriteFile function failed"), err);
    return outcome;
}

qint64 TComPort::WriteStr(const QByteArray &text)
{
    return writeBytes(text).sent;
}

void TComPort::WriteCommandLine(const QByteArray &line)
{
    const QByteArray breaker = m_lineBroken ? QByteArray(LineBreaker) : QByteArray();
    const SerialDevice::WriteOutcome outcome = writeBytes(breaker + line);
    const qsizetype sent = std::clamp<qsizetype>(outcome.sent - breaker.size(), 0, line.size());
    if (sent < line.size())
        throw EComPort(QStringLiteral("Write timed out (%1 of %2 bytes written)").arg(sent).arg(line.size()));
}

void TComPort::SetDriverQueue(DriverQueue *queue)
{
    m_queue = queue ? queue : &KernelDriverQueue();
}

void TComPort::SetCutLineMemory(CutLineMemory *memory)
{
    m_cutLines = memory ? memory : &SystemCutLineMemory();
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
    emit LineChanged();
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
