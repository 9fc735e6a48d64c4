#include "Win32CommDevice.h"

#include "AsciiText.h"
#include "CommState.h"
#include "WideText.h"

#include <algorithm>

namespace {

// Reads gather what comes within 10 ms of the last byte and otherwise wait for the first
// for ever (no total timeout); a write's timeouts are its own (Write).
COMMTIMEOUTS receivingTimeouts()
{
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 10;
    return timeouts;
}

// A write that handed its bytes over only when its time ran out (and after a cancel of
// ours, which is that too).
bool timedOut(DWORD err)
{
    return err == ERROR_TIMEOUT || err == ERROR_SEM_TIMEOUT || err == ERROR_OPERATION_ABORTED;
}

// Time the driver gets beyond a write's own timeout before the write is cancelled: a driver
// that ignores write timeouts must not hold the caller for ever.
constexpr DWORD CancelGraceMs = 500;

} // namespace

Win32CommDevice::Win32CommDevice(CutLineKeys *marks) : m_marks(marks) {}

Win32CommDevice::~Win32CommDevice()
{
    Close();
}

std::wstring Win32CommDevice::DevicePath(const std::string &portName)
{
    const std::wstring name = WideText::FromUtf8(portName);
    return name.starts_with(L"\\\\") ? name : L"\\\\.\\" + name;
}

std::string Win32CommDevice::IdentityOf(const std::string &portName)
{
    // The path as the system reads it when it opens one: COM6, "COM6 ", "COM6." and
    // \\.\x\..\COM6 all open COM6. Only a \\?\ path is taken as it is written.
    std::wstring path = DevicePath(portName);
    if (!path.starts_with(L"\\\\?\\")) {
        std::wstring full(path.size() + MAX_PATH, L'\0');
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length > 0 && length < full.size())
            path.assign(full.data(), length);
    }
    std::string name = WideText::ToUtf8(path);
    for (const char *prefix : {"\\\\.\\", "\\\\?\\"})
        if (name.starts_with(prefix))
            name.erase(0, 4);
    std::transform(name.begin(), name.end(), name.begin(), AsciiText::Upper);
    return name;
}

int Win32CommDevice::Open(const std::string &portName)
{
    Close();
    // No sharing: a second opener, here or in another program, gets ERROR_ACCESS_DENIED.
    const HANDLE port = CreateFileW(DevicePath(portName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    m_failedStep = OpenStep::Device;
    if (port == INVALID_HANDLE_VALUE)
        return static_cast<int>(GetLastError());
    DCB before{};
    before.DCBlength = sizeof before;
    COMMTIMEOUTS timeoutsBefore{};
    COMMTIMEOUTS receiving = receivingTimeouts();
    const TComBuffer queues; // the port's design sizes, 1024 bytes each way
    const auto failed = [&](OpenStep step) {
        const DWORD err = GetLastError();
        CloseHandle(port);
        m_failedStep = step;
        return static_cast<int>(err);
    };
    // A name that opens something other than a serial port (NUL, a file) fails here.
    if (!GetCommState(port, &before) || !GetCommTimeouts(port, &timeoutsBefore))
        return failed(OpenStep::Device);
    if (!SetupComm(port, DWORD(queues.InputSize), DWORD(queues.OutputSize)))
        return failed(OpenStep::QueueSizes);
    if (!SetCommTimeouts(port, &receiving))
        return failed(OpenStep::Timeouts);
    m_port = port;
    m_before = before;
    m_timeoutsBefore = timeoutsBefore;
    m_identity = IdentityOf(portName);
    m_written = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_receiver = std::make_unique<ReceiveThread>(m_port, m_handler);
    return 0;
}

std::string Win32CommDevice::Identity() const
{
    return m_identity;
}

int Win32CommDevice::ApplyLine(const TComSettings &settings)
{
    if (m_port == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    DCB current{};
    current.DCBlength = sizeof current;
    if (!GetCommState(m_port, &current))
        return static_cast<int>(GetLastError());
    DCB asked = current;
    if (const DWORD err = CommState::Build(settings, asked))
        return static_cast<int>(err);
    DWORD err = 0;
    if (!SetCommState(m_port, &asked)) {
        err = GetLastError();
    } else {
        DCB got{};
        got.DCBlength = sizeof got;
        if (!GetCommState(m_port, &got))
            err = GetLastError();
        else if (!CommState::Kept(asked, got))
            err = ERROR_INVALID_PARAMETER; // what SetCommState says of a setting it cannot do
    }
    // A driver that dropped one setting may have taken the others: the port goes on with
    // the line it had, not with part of the new one.
    if (err != 0)
        SetCommState(m_port, &current);
    return static_cast<int>(err);
}

int Win32CommDevice::ReadModemStatus()
{
    if (m_port == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    DWORD lines = 0;
    if (GetCommModemStatus(m_port, &lines))
        return 0;
    const DWORD err = GetLastError();
    // A driver that has no modem lines to report (a virtual port; Wine's on a
    // pseudo-terminal) reads as none.
    return err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION ? 0 : static_cast<int>(err);
}

DWORD Win32CommDevice::writeOnce(const char *data, DWORD size, DWORD waitMs, DWORD &written)
{
    written = 0;
    ResetEvent(m_written);
    OVERLAPPED ov{};
    ov.hEvent = m_written;
    if (!WriteFile(m_port, data, size, nullptr, &ov)) {
        const DWORD err = GetLastError();
        if (err != ERROR_IO_PENDING)
            return err; // never started: nothing to wait for
        if (WaitForSingleObject(m_written, waitMs + CancelGraceMs) == WAIT_TIMEOUT)
            CancelIoEx(m_port, &ov);
    }
    if (GetOverlappedResult(m_port, &ov, &written, TRUE))
        return 0;
    const DWORD err = GetLastError();
    return timedOut(err) ? ERROR_TIMEOUT : err;
}

int Win32CommDevice::Write(const char *data, std::size_t size, Clock::time_point deadline, std::size_t &handed)
{
    handed = 0;
    if (m_port == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    if (m_marks && !m_identity.empty() && !m_holdingMark) {
        m_marks->Hold(m_identity);
        m_holdingMark = true;
    }
    DWORD err = 0;
    while (handed < size) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        // The driver times the write out itself; a total of 0 would mean no timeout at all.
        // Lines of one length get one timeout: it is set again only when it changes.
        COMMTIMEOUTS timeouts = receivingTimeouts();
        timeouts.WriteTotalTimeoutConstant = static_cast<DWORD>(std::min<long long>(left, MAXDWORD - CancelGraceMs));
        if (timeouts.WriteTotalTimeoutConstant != m_writeTimeoutSet) {
            m_writeTimeoutSet = 0;
            if (!SetCommTimeouts(m_port, &timeouts)) {
                err = GetLastError();
                break;
            }
            m_writeTimeoutSet = timeouts.WriteTotalTimeoutConstant;
        }
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - handed, 1 << 20));
        DWORD written = 0;
        err = writeOnce(data + handed, chunk, timeouts.WriteTotalTimeoutConstant, written);
        handed += written;
        if (err == ERROR_TIMEOUT) {
            err = 0; // the deadline passing is no error
            break;
        }
        if (err != 0 || written == 0)
            break;
    }
    return static_cast<int>(err);
}

void Win32CommDevice::WriteWentWhole()
{
    // The mark held since the first write stays until Close: see CutLineKeys::Hold.
}

int Win32CommDevice::Queued(std::size_t &queued)
{
    queued = 0;
    if (m_port == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(m_port, &errors, &status))
        return static_cast<int>(GetLastError());
    queued = status.cbOutQue;
    return 0;
}

int Win32CommDevice::DiscardOutput()
{
    if (m_port == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    return PurgeComm(m_port, PURGE_TXABORT | PURGE_TXCLEAR) ? 0 : static_cast<int>(GetLastError());
}

int Win32CommDevice::DiscardInput()
{
    if (m_port == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    // PURGE_RXABORT would cancel the receiving thread's read, which then takes it for a
    // device gone.
    const int err = PurgeComm(m_port, PURGE_RXCLEAR) ? 0 : static_cast<int>(GetLastError());
    m_receiver->Discard();
    return err;
}

int Win32CommDevice::ReadArrived(std::string &into, bool &lost)
{
    lost = false;
    if (!m_receiver)
        return ERROR_INVALID_HANDLE;
    return m_receiver->Take(into, lost);
}

void Win32CommDevice::Close()
{
    if (m_port == INVALID_HANDLE_VALUE)
        return;
    m_receiver.reset(); // its read cancelled and its thread ended before the handle goes
    SetCommState(m_port, &m_before);
    SetCommTimeouts(m_port, &m_timeoutsBefore);
    CloseHandle(m_port);
    CloseHandle(m_written);
    m_port = INVALID_HANDLE_VALUE;
    m_written = nullptr;
    if (m_holdingMark)
        m_marks->Release(m_identity);
    m_holdingMark = false;
    m_writeTimeoutSet = 0;
    m_identity.clear();
}
