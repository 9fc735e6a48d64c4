#include "StdinLines.h"

#include <windows.h>

#include <cerrno>
#include <mutex>
#include <thread>

namespace Send {

// What the reading thread and the program share; it lasts as long as either needs it.
struct StdinLines::Shared {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    bool console = false;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr); // bytes, the end or a failure wait
    HANDLE room = CreateEventW(nullptr, FALSE, FALSE, nullptr); // the program took what waited
    std::mutex mutex;
    std::string waiting;
    bool ended = false;
    bool failed = false;

    ~Shared()
    {
        CloseHandle(ready);
        CloseHandle(room);
    }

    void read()
    {
        for (;;) {
            char bytes[4096];
            DWORD got = 0;
            const bool ok = ReadFile(input, bytes, sizeof bytes, &got, nullptr);
            const DWORD err = ok ? 0 : GetLastError();
            {
                std::lock_guard lock(mutex);
                // The console's end of input is Ctrl+Z at the start of a line, as the C
                // library reads it.
                if ((ok && got == 0) || err == ERROR_BROKEN_PIPE || (console && got > 0 && bytes[0] == '\x1a'))
                    ended = true;
                else if (!ok)
                    failed = true;
                else
                    waiting.append(bytes, got);
            }
            SetEvent(ready);
            if (ended || failed)
                return;
            // One chunk at a time: the script is read as it is sent, not ahead of it.
            WaitForSingleObject(room, INFINITE);
        }
    }
};

StdinLines::StdinLines(ConsoleStop &stop) : m_shared(std::make_shared<Shared>()), m_stop(stop)
{
    DWORD mode = 0;
    m_shared->console = GetConsoleMode(m_shared->input, &mode);
    std::thread([shared = m_shared] { shared->read(); }).detach();
}

StdinLines::~StdinLines() = default;

StdinLines::Chunk StdinLines::readChunk(std::string &chunk, int &error)
{
    const HANDLE events[] = {m_shared->ready, m_stop.Event()};
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0)
        return Chunk::Stopped;
    std::lock_guard lock(m_shared->mutex);
    if (!m_shared->waiting.empty()) {
        chunk = std::move(m_shared->waiting);
        m_shared->waiting.clear();
        ResetEvent(m_shared->ready);
        SetEvent(m_shared->room);
        return Chunk::Read;
    }
    if (m_shared->failed) {
        error = EIO;
        return Chunk::Failed;
    }
    return Chunk::End;
}

} // namespace Send
