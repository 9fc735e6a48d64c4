#pragma once

#include <X11/Xlib.h>

#include <sys/types.h>

#include <cstdint>
#include <optional>

class Child;

// The probe's own connection to the X server: it watches top-level windows appear and
// acts as the user through XTEST.
class XSession
{
public:
    XSession(); // throws when $DISPLAY cannot be opened or has no XTEST
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    struct Mapped {
        Window window;
        int64_t seenNs; // when the MapNotify was read, before any further round trip
        pid_t owner;    // the process that says it owns the window (_NET_WM_PID), 0 if none does
    };
    // The first top-level window of `child` to be mapped (override-redirect ones, such as
    // menus and tooltips, do not count); empty on timeout or when the child is gone.
    std::optional<Mapped> waitForMap(Child &child, int timeoutMs);

    // Clicks the left button at a point given as fractions of the window's size.
    void click(Window window, double fx, double fy);
    void focus(Window window);
    // No window has the keyboard, and the pointer rests in the screen's corner, off every window.
    void unfocus();
    void key(unsigned long keysym, bool press);
    void sync();

    // The X server's own share of a key press: from XTEST to the KeyPress read by a bare
    // Xlib client (this one, in a small window of its own), in microseconds.
    double timeOwnKeyPress(unsigned long keysym);

private:
    Display *m_display = nullptr;
    Window m_root = 0;
    Window m_own = 0;
};
