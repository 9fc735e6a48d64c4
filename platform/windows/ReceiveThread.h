#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Reads what arrives at an open port (opened for overlapped I/O) on a thread of its own, so
// nothing the node sends can hold the owner's thread, and holds it for the owner to take.
// The owner is told on this thread, through the handler, when bytes start waiting or the
// device is gone; it takes them on its own thread (Take). Once Capacity bytes wait, reading
// stops until they are taken, and the driver's queue and flow control hold the rest.
class ReceiveThread
{
public:
    static constexpr std::size_t Capacity = 64 * 1024;
    using Handler = std::function<void()>;

    ReceiveThread(HANDLE port, Handler handler); // starts reading
    ~ReceiveThread();                            // stops: the read in progress is cancelled
    ReceiveThread(const ReceiveThread &) = delete;
    ReceiveThread &operator=(const ReceiveThread &) = delete;

    // Appends what waits; lost once the device failed a read, with the failure's code.
    int Take(std::string &into, bool &lost);

    // Drops what waits.
    void Discard();

private:
    void run();
    // 0, or the code of a failure that means the device is gone.
    DWORD readOnce(OVERLAPPED &ov, char *buffer, DWORD size, DWORD &got, bool &stopped);
    void hold(const char *bytes, DWORD size, DWORD lossCode);

    HANDLE m_port;
    Handler m_handler;
    HANDLE m_stop;    // set when the thread is to end
    HANDLE m_room;    // set when the owner took what waited
    HANDLE m_arrived; // the overlapped read's event

    std::mutex m_mutex;
    std::string m_waiting;
    DWORD m_lossCode = 0;
    bool m_lost = false;

    std::thread m_thread;
};
