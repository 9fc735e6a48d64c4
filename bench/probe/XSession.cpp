/*
 * Watches and drives an X server over one Xlib connection: notifications on the root window tell
 * when a program's window is mapped, and XTEST supplies the pointer and keys. Construct it before
 * starting the child that waitForMap is to watch. The waiting functions share one event queue and
 * discard what they do not look for, so an event skipped by one is gone for the next. The key
 * timing creates its window on first use and takes the focus just that once, so later calls rely
 * on the focus still being there.
 */
#include "XSession.h"

#include "Child.h"
#include "Clock.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

#include <fstream>
#include <sstream>
#include <string>

#include <stdexcept>

XSession::XSession()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        throw std::runtime_error("cannot open the X display");
    int event, error, major, minor;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        throw std::runtime_error("the X server has no XTEST extension");
    }
    m_root = DefaultRootWindow(m_display);
    // Selected before the program starts, so its first map cannot be missed.
    XSelectInput(m_display, m_root, SubstructureNotifyMask);
    // The round trip makes the server act on the selection before the constructor returns; a
    // request still in the buffer could be overtaken by the child's own connection.
    XSync(m_display, False);
}

XSession::~XSession()
{
    if (m_own)
        XDestroyWindow(m_display, m_own);
    XCloseDisplay(m_display);
}

namespace {

// _NET_WM_PID, or 0 when the window does not say.
pid_t windowPid(Display *display, Window window)
{
    const Atom atom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    pid_t pid = 0;
    // Xlib hands 32-bit items over as an array of unsigned long, whatever the width of long, hence
    // the cast. The other checks reject a property that is absent or of another type.
    if (XGetWindowProperty(display, window, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && count == 1 && format == 32)
        pid = pid_t(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

// Whether `pid` is `ancestor` or started by it, however many steps down (a wrapper such as
// perf or env may stand between the probe and the program).
bool descendsFrom(pid_t pid, pid_t ancestor)
{
    // Climbs from parent to parent. If perf is 100 and started 101, the first round reads 101's
    // parent, 100, and the second one matches. The climb gives up at pid 1 or after 16 steps.
    for (int depth = 0; pid > 1 && depth < 16; ++depth) {
        if (pid == ancestor)
            return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The name in parentheses may itself hold spaces or a ")", so the fields are counted from
        // the last one. In "101 (a b) S 100", close + 2 lands on the S, and the parent's pid
        // follows it.
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            return false;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        rest >> state >> pid;
    }
    return false;
}

} // namespace

std::optional<XSession::Mapped> XSession::waitForMap(Child &child, int timeoutMs)
{
    const int64_t deadline = MonotonicNs() + int64_t(timeoutMs) * 1'000'000;
    while (MonotonicNs() < deadline) {
        // Emptied before the poll, because events Xlib has already read into its queue no longer
        // make the socket readable.
        while (XPending(m_display)) {
            XEvent e;
            XNextEvent(m_display, &e);
            const int64_t seen = MonotonicNs();
            if (e.type != MapNotify || e.xmap.event != m_root || e.xmap.override_redirect)
                continue;
            // The server is private to the run, but a window that names another process is not ours.
            const pid_t owner = windowPid(m_display, e.xmap.window);
            if (owner == 0 || descendsFrom(owner, child.pid()))
                return Mapped{e.xmap.window, seen, owner};
        }
        // Asked after the queue is drained, so a map already received counts even if the child has
        // since ended.
        if (!child.running())
            return std::nullopt;
        pollfd p{ConnectionNumber(m_display), POLLIN, 0};
        poll(&p, 1, 20); // short, to notice a child that died without a window
    }
    return std::nullopt;
}

void XSession::click(Window window, double fx, double fy)
{
    XWindowAttributes a;
    XGetWindowAttributes(m_display, window, &a);
    int x, y;
    Window unused;
    // The fraction becomes a pixel in the window, then a point on the root, which is what the fake
    // motion takes: 0.5 of a 200-pixel width is 100, plus the window's own offset.
    XTranslateCoordinates(m_display, window, m_root, int(a.width * fx), int(a.height * fy), &x, &y, &unused);
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XSync(m_display, False);
}

void XSession::focus(Window window)
{
    // The window must be viewable by now; the server answers BadMatch otherwise.
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
}

void XSession::unfocus()
{
    XSetInputFocus(m_display, None, RevertToNone, CurrentTime);
    const int screen = DefaultScreen(m_display);
    XTestFakeMotionEvent(m_display, screen, DisplayWidth(m_display, screen) - 1, DisplayHeight(m_display, screen) - 1,
                         CurrentTime);
    XSync(m_display, False);
}

void XSession::key(unsigned long keysym, bool press)
{
    // Sends the bare keycode with no modifiers, so a keysym that needs Shift arrives unshifted. A
    // flush and not a sync: waiting for a reply would add a round trip to the time being measured.
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), press ? True : False, CurrentTime);
    XFlush(m_display);
}

void XSession::sync()
{
    XSync(m_display, False);
}

namespace {

// Reads events until one of `type` for `window` arrives; false after 3 s.
bool awaitEvent(Display *display, Window window, int type)
{
    const int64_t deadline = MonotonicNs() + 3'000'000'000;
    while (MonotonicNs() < deadline) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            // For MapNotify, xany.window overlays the window the event was reported to, so the
            // copy reported to the root does not match here.
            if (e.type == type && e.xany.window == window)
                return true;
        }
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        poll(&p, 1, 100);
    }
    return false;
}

} // namespace

double XSession::timeOwnKeyPress(unsigned long keysym)
{
    if (!m_own) {
        const int screen = DefaultScreen(m_display);
        // A corner of the screen that the programs measured here leave free.
        m_own = XCreateSimpleWindow(m_display, m_root, DisplayWidth(m_display, screen) - 40,
                                    DisplayHeight(m_display, screen) - 40, 20, 20, 0, 0, 0);
        XSelectInput(m_display, m_own, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(m_display, m_own);
        // The focus can go to a viewable window alone, so the map has to be confirmed first.
        if (!awaitEvent(m_display, m_own, MapNotify))
            throw std::runtime_error("the probe's own window did not map");
        XSetInputFocus(m_display, m_own, RevertToPointerRoot, CurrentTime);
        // Has the focus in place before the clock starts, so the first sample does not include the
        // setup.
        XSync(m_display, False);
    }
    const int64_t t0 = MonotonicNs();
    key(keysym, true);
    if (!awaitEvent(m_display, m_own, KeyPress))
        throw std::runtime_error("the probe's own window got no key press");
    const int64_t t1 = MonotonicNs();
    key(keysym, false);
    // Waiting for the release leaves the key up and its event consumed before the next sample.
    if (!awaitEvent(m_display, m_own, KeyRelease))
        throw std::runtime_error("the probe's own window got no key release");
    return double(t1 - t0) / 1e3;
}
