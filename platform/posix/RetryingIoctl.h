#pragma once

#include <sys/ioctl.h>

#include <cerrno>

// An ioctl on a device, made again when a signal interrupted it. Returns 0 or the errno met.
inline int RetryingIoctl(int fd, unsigned long request, void *arg)
{
    int r;
    do
        r = ::ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r < 0 ? errno : 0;
}
