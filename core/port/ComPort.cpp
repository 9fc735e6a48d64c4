#include "ComPort.h"

#include <algorithm>
#include <thread>

// What no platform's device takes is kept as configured and not applied: DiscardNull
// (received bytes are dropped anyway), EventChar and Events (arrival is the one event
// watched), Buffer (a driver that takes queue sizes is asked for the design's, 1024 bytes
// each way, when its device opens) and the read timeouts (reads never wait).

namespace {

const char *openFailure(SerialDevice::OpenStep step)
{
    switch (step) {
    case SerialDevice::OpenStep::QueueSizes:
        return "SetupComm function failed";
    case SerialDevice::OpenStep::Timeouts:
        return "SetCommTimeouts failed";
    case SerialDevice::OpenStep::Device:
        break;
    }
    return "Unable to open com port";
}

} // namespace

TComPort::TComPort(std::unique_ptr<SerialDevice> device, CutLineMemory &cutLines, SettingsStore &store)
    : m_device(std::move(device)), m_cutLines(cutLines), m_store(store)
{
}

TComPort::~TComPort()
{
    try {
        Close();
    } catch (...) {
        // the device is released all the same; there is no one left to tell
    }
}

void TComPort::applyLine()
{
    if (const int err = m_device->ApplyLine(m_settings))
        throw EComPort("SetCommState function failed", err);
}

void TComPort::Open()
{
    if (Connected())
        return;
    if (const int err = m_device->Open(m_settings.Port))
        throw EComPort(openFailure(m_device->FailedOpenStep()), err);
    try {
        applyLine();
        if (const int err = m_device->ReadModemStatus())
            throw EComPort("GetCommModemStatus function failed", err);
    } catch (...) {
        m_device->Close();
        throw;
    }
    m_open = true;
    m_identity = m_device->Identity();
    m_lineBroken = !m_identity.empty() && m_cutLines.IsCut(m_identity);
    AfterOpen.Notify();
}

void TComPort::OpenReturned()
{
    const bool cut = m_lineBroken;
    Open();
    if (!cut || m_lineBroken)
        return;
    m_lineBroken = true;
    if (!m_identity.empty())
        m_cutLines.SetCut(m_identity, true);
}

// There is no event for an empty output queue, so it is looked at every millisecond.
int TComPort::waitUntilSent(SerialDevice::Clock::time_point deadline, std::size_t &queued)
{
    for (;;) {
        if (const int err = m_device->Queued(queued))
            return err;
        if (queued == 0 || SerialDevice::Clock::now() >= deadline)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Bytes a write handed over may still be on their way; discarding them would cut the last
// command short on the wire. Only what is left after the wait is thrown away: a
// pseudo-terminal flushed at once would lose what its reader has not read yet.
int TComPort::drainAndDiscard()
{
    std::size_t queued = 0;
    const auto deadline = SerialDevice::Clock::now() + std::chrono::milliseconds(m_settings.Timeouts.WriteTotalConstant);
    if (const int err = waitUntilSent(deadline, queued))
        return err;
    if (queued > 0)
        if (const int err = m_device->DiscardOutput())
            return err;
    return m_device->DiscardInput();
}

void TComPort::releaseDevice(int *flushError)
{
    const int err = drainAndDiscard();
    if (flushError)
        *flushError = err;
    m_device->Close();
    m_open = false;
    AfterClose.Notify();
}

void TComPort::Close()
{
    if (!Connected())
        return;
    int err = 0;
    releaseDevice(&err);
    if (err != 0)
        throw EComPort("PurgeComm function failed", err);
}

// A driver takes bytes into its queue even while flow control holds the line: they count
// as sent once they have left it. What is still queued at the deadline is thrown away, or
// it would reach the node after the user was told the line did not go.
int TComPort::settle(SerialDevice::Clock::time_point deadline, WriteOutcome &outcome)
{
    std::size_t queued = 0;
    if (const int err = waitUntilSent(deadline, queued))
        return err;
    outcome.sent = outcome.handed - std::min(queued, outcome.handed);
    return queued > 0 ? m_device->DiscardOutput() : 0;
}

TComPort::WriteOutcome TComPort::writeBytes(std::string_view bytes)
{
    // A closed device answers with its system's code for a write to no device.
    const auto deadline = SerialDevice::Clock::now() + std::chrono::milliseconds(m_settings.Timeouts.writeTotal(bytes.size()));
    WriteOutcome outcome;
    int err = m_device->Write(bytes.data(), bytes.size(), deadline, outcome.handed);
    if (err == 0)
        err = settle(deadline, outcome);
    const bool whole = err == 0 && outcome.sent == bytes.size();
    if (whole)
        m_device->WriteWentWhole();
    // Whatever the driver took may have reached the node, whatever was reported.
    bool broken = m_lineBroken;
    if (whole)
        broken = false;
    else if (outcome.handed > 0)
        broken = true;
    if (broken != m_lineBroken && !m_identity.empty())
        m_cutLines.SetCut(m_identity, broken);
    m_lineBroken = broken;
    if (err != 0)
        throw EComPort("WriteFile function failed", err);
    return outcome;
}

bool TComPort::CutLineGuardLost() const
{
    return !m_identity.empty() && m_cutLines.MarkedHereOnly(m_identity);
}

void TComPort::WriteCommandLine(std::string_view line)
{
    const std::string_view breaker = m_lineBroken ? LineBreaker : "";
    std::string bytes(breaker);
    bytes += line;
    const WriteOutcome outcome = writeBytes(bytes);
    const std::size_t sent = std::min(outcome.sent - std::min(outcome.sent, breaker.size()), line.size());
    if (sent < line.size())
        throw EComPort("Write timed out (" + std::to_string(sent) + " of " + std::to_string(line.size())
                       + " bytes written)");
}

void TComPort::ReadArrived()
{
    if (!Connected())
        return;
    std::string bytes;
    bool lost = false;
    const int err = m_device->ReadArrived(bytes, lost);
    if (!bytes.empty())
        BytesReceived.Notify(bytes);
    if (!Connected())
        return; // closed by whoever took the bytes
    // A gone device stays readable for ever: close at once rather than spin on it.
    if (lost || err != 0) {
        releaseDevice(nullptr); // discarding on a gone device fails; that is no news
        // The system's code, where a read gave one, helps tell a pulled cable from a fault.
        const std::string message = "Device lost, port closed";
        ConnectionLost.Notify(err != 0 ? EComPort(message, err) : EComPort(message));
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
    applyLine();
    LineChanged.Notify();
}

void TComPort::LoadSettings(const std::string &settingsPath)
{
    TComSettings loaded = m_settings;
    bool complete = m_store.Load(settingsPath, Name, loaded);
    // What was read before a failure stays set, as one update.
    try {
        SetSettings(loaded);
    } catch (const EComPort &) {
        complete = false;
    }
    if (!complete)
        throw EComPort("Failed to load settings");
}

void TComPort::StoreSettings(const std::string &settingsPath) const
{
    if (!m_store.Store(settingsPath, Name, m_settings))
        throw EComPort("Failed to store settings");
}
