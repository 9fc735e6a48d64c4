#include "ReceiveThread.h"

namespace {

// The device answered but said nothing: a read without a total timeout should not end
// empty, so the device is asked whether it is still there.
DWORD stillThere(HANDLE port)
{
    DWORD errors = 0;
    COMSTAT status{};
    return ClearCommError(port, &errors, &status) ? 0 : GetLastError();
}

} // namespace

ReceiveThread::ReceiveThread(HANDLE port, Handler handler)
    : m_port(port), m_handler(std::move(handler)), m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_room(CreateEventW(nullptr, FALSE, FALSE, nullptr)), m_arrived(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    m_thread = std::thread([this] { run(); });
}

ReceiveThread::~ReceiveThread()
{
    SetEvent(m_stop);
    m_thread.join();
    CloseHandle(m_arrived);
    CloseHandle(m_room);
    CloseHandle(m_stop);
}

int ReceiveThread::Take(std::string &into, bool &lost)
{
    std::lock_guard lock(m_mutex);
    into += m_waiting;
    m_waiting.clear();
    lost = m_lost;
    SetEvent(m_room);
    return static_cast<int>(m_lossCode);
}

void ReceiveThread::Discard()
{
    std::lock_guard lock(m_mutex);
    m_waiting.clear();
    SetEvent(m_room);
}

DWORD ReceiveThread::readOnce(OVERLAPPED &ov, char *buffer, DWORD size, DWORD &got, bool &stopped)
{
    got = 0;
    ResetEvent(m_arrived);
    ov = OVERLAPPED{};
    ov.hEvent = m_arrived;
    if (!ReadFile(m_port, buffer, size, nullptr, &ov)) {
        const DWORD err = GetLastError();
        if (err != ERROR_IO_PENDING)
            return err;
        const HANDLE events[] = {m_arrived, m_stop};
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
            stopped = true;
            CancelIoEx(m_port, &ov);
        }
    }
    // Also after a cancel: the read must be over before its buffer and OVERLAPPED go.
    return GetOverlappedResult(m_port, &ov, &got, TRUE) ? 0 : GetLastError();
}

void ReceiveThread::run()
{
    char buffer[4096];
    for (;;) {
        OVERLAPPED ov;
        DWORD got = 0;
        bool stopped = false;
        DWORD err = readOnce(ov, buffer, sizeof buffer, got, stopped);
        if (stopped || WaitForSingleObject(m_stop, 0) == WAIT_OBJECT_0)
            return;
        switch (err) {
        case 0:
            if (got == 0)
                err = stillThere(m_port);
            break;
        case ERROR_TIMEOUT:
        case ERROR_SEM_TIMEOUT:
            err = 0; // a driver that times reads out anyway: read again
            break;
        case ERROR_OPERATION_ABORTED: // not by us: a driver that aborts reads on a line error
            err = stillThere(m_port);
            break;
        default:
            break;
        }
        if (got > 0 || err != 0)
            hold(buffer, got, err);
        if (err != 0)
            return;
        if (got == 0 && WaitForSingleObject(m_stop, 10) == WAIT_OBJECT_0) // no spinning on a driver that reads nothing
            return;
        // Full: wait until the owner takes what waits.
        for (;;) {
            {
                std::lock_guard lock(m_mutex);
                if (m_waiting.size() < Capacity)
                    break;
            }
            const HANDLE events[] = {m_room, m_stop};
            if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0)
                return;
        }
    }
}

void ReceiveThread::hold(const char *bytes, DWORD size, DWORD lossCode)
{
    bool tell = false;
    {
        std::lock_guard lock(m_mutex);
        // Told once for all that waits: the owner takes it all.
        tell = m_waiting.empty() && !m_lost;
        m_waiting.append(bytes, size);
        if (lossCode != 0) {
            m_lost = true;
            m_lossCode = lossCode;
        }
    }
    if (tell && m_handler)
        m_handler();
}
