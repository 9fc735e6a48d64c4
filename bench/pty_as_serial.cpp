// Preloaded into a peer that will not keep a pseudo-terminal as its port, so it can be
// measured with the port open, as a user with a real adapter has it. gtkterm closes a port
// that udev does not know (it watches the device for removal) and one whose modem lines
// it cannot read: here udev's answer for /dev/tty stands in, and the pty answers TIOCMGET
// as a serial port with DTR, RTS, CTS, DSR and carrier up. Everything else goes through.
#include <dlfcn.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

extern "C" void *g_udev_client_query_by_device_file(void *client, const char *file)
{
    using Query = void *(*)(void *, const char *);
    static const auto real = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "g_udev_client_query_by_device_file"));
    void *device = real(client, file);
    if (!device && file && std::strncmp(file, "/dev/pts/", 9) == 0)
        device = real(client, "/dev/tty");
    return device;
}

extern "C" int ioctl(int fd, unsigned long request, ...)
{
    va_list list;
    va_start(list, request);
    void *argument = va_arg(list, void *);
    va_end(list);
    using Ioctl = int (*)(int, unsigned long, ...);
    static const auto real = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    const int result = real(fd, request, argument);
    if (result == 0 || errno != ENOTTY)
        return result;
    static int lines = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR | TIOCM_CAR;
    int *bits = static_cast<int *>(argument);
    switch (request) {
    case TIOCMGET: *bits = lines; return 0;
    case TIOCMSET: lines = *bits; return 0;
    case TIOCMBIS: lines |= *bits; return 0;
    case TIOCMBIC: lines &= ~*bits; return 0;
    default: return result;
    }
}
