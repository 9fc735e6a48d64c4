/*
 * Asks the kernel about a descriptor's output queue with one ioctl per call, keeping no state.
 */
#include "DriverQueue.h"

#include "RetryingIoctl.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace {

class KernelQueue : public DriverQueue
{
public:
    int Queued(int fd, int &queued) override
    {
        queued = 0;
        return RetryingIoctl(fd, TIOCOUTQ, &queued);
    }

    int Discard(int fd) override
    {
        // TCFLSH takes its selector by value, so the pointer argument carries the number itself.
        return RetryingIoctl(fd, TCFLSH, reinterpret_cast<void *>(TCOFLUSH));
    }
};

} // namespace

DriverQueue &KernelDriverQueue()
{
    static KernelQueue queue;
    return queue;
}
