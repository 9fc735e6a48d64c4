// The floor for Enter: a bare Xlib client that writes the command line to the port named
// on its command line when Return is pressed in its window. What the X server and the
// kernel cost, without any toolkit.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvane_xlib_enter PORT\n");
        return 2;
    }
    const int port = open(argv[1], O_RDWR | O_NOCTTY);
    if (port < 0) {
        std::perror(argv[1]);
        return 1;
    }
    termios t;
    tcgetattr(port, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B9600);
    tcsetattr(port, TCSANOW, &t);

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0,
                                              WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, window, "Enter floor");
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
    XSelectInput(display, window, KeyPressMask);
    XMapWindow(display, window);

    const char line[] = "10 P 0 \r\n";
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == KeyPress && XLookupKeysym(&e.xkey, 0) == XK_Return
            && write(port, line, std::strlen(line)) != ssize_t(std::strlen(line)))
            return 1;
    }
}
