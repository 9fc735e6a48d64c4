#include "DriverQueue.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace {

int retryingIoctl(int fd, unsigned long request, void *arg)
{
    int r;
    do
        r = ::ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r < 0 ? errno : 0;
}

class KernelQueue : public DriverQueue
{
public:
    int Queued(int fd, int &queued) override
    {
        queued = 0;
        return retryingIoctl(fd, TIOCOUTQ, &queued);
    }

    int Discard(int fd) override
    {
        return retryingIoctl(fd, TCFLSH, reinterpret_cast<void *>(TCOFLUSH));
    }
};

} // namespace

DriverQueue &KernelDriverQueue()
{
    static KernelQueue queue;
    return queue;
}
