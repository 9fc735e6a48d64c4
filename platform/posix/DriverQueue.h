#pragma once

// The driver's output queue: bytes a write has handed to the kernel that have not left for
// the line yet. A UART takes about 4 KB into it even while CTS or XOFF holds the line, and
// sends them once the line is free; a pseudo-terminal holds none. The write path looks at
// it through this seam, so a test can supply a queue where a pseudo-terminal has none.
class DriverQueue
{
public:
    virtual ~DriverQueue() = default;

    // Sets queued to the bytes still waiting for fd; returns 0 or the errno met.
    virtual int Queued(int fd, int &queued) = 0;

    // Throws away what is waiting for fd, so it never goes out; returns 0 or the errno met.
    virtual int Discard(int fd) = 0;
};

// The kernel's own queue (TIOCOUTQ, TCOFLUSH).
DriverQueue &KernelDriverQueue();
