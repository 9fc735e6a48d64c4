#include "XDriver.h"

#include <X11/Xlib.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {

int64_t monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void sleepMs(int ms)
{
    const timespec ts{ms / 1000, long(ms % 1000) * 1'000'000};
    nanosleep(&ts, nullptr);
}

// Waits up to `ms` for the server to send something.
void awaitInput(Display *display, int ms)
{
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, ms);
}

// _NET_WM_PID, or 0 when the window does not say.
pid_t windowPid(Display *display, Window window)
{
    const Atom atom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && count == 1 && format == 32)
        pid = pid_t(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

// The window's title: _NET_WM_NAME (UTF-8) where set, else WM_NAME.
std::string windowTitle(Display *display, Window window)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::string title;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data && format == 8)
        title.assign(reinterpret_cast<char *>(data), count);
    if (data)
        XFree(data);
    if (title.empty()) {
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// Whether `pid` is `ancestor` or started by it, however many steps down (a wrapper such as
// perf or env may stand between the caller and the program).
bool descendsFrom(pid_t pid, pid_t ancestor)
{
    for (int depth = 0; pid > 1 && depth < 16; ++depth) {
        if (pid == ancestor)
            return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            return false;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        rest >> state >> pid;
    }
    return false;
}

unsigned long modifierKeysym(const std::string &name)
{
    if (name == "ctrl")
        return XK_Control_L;
    if (name == "shift")
        return XK_Shift_L;
    if (name == "alt")
        return XK_Alt_L;
    throw std::invalid_argument("unknown modifier " + name);
}

} // namespace

XDriver::XDriver(const std::string &display)
{
    m_display = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!m_display)
        throw std::runtime_error("cannot open the X display " + display);
    int event, error, major, minor;
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        throw std::runtime_error("the X server has no XTEST extension");
    }
    m_root = DefaultRootWindow(m_display);
    // Selected at once, so a window mapped from now on cannot be missed by waitForMap; and
    // the root's own structure events, which carry the answers to pings.
    XSelectInput(m_display, m_root, SubstructureNotifyMask | StructureNotifyMask);
    XSync(m_display, False);
}

XDriver::~XDriver()
{
    XCloseDisplay(m_display);
}

namespace {

// The viewable window with this title among the children of `parent`, or, `depth` levels
// further down, theirs: a window manager puts each top-level window into a frame of its own.
Window findTitled(Display *display, Window parent, const std::string &title, int depth)
{
    Window unused, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, parent, &unused, &unused, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable)
            continue;
        if (windowTitle(display, children[i]) == title)
            found = children[i];
        else if (depth > 0)
            found = findTitled(display, children[i], title, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

Window XDriver::waitForWindow(const std::string &title, int timeoutMs)
{
    const int64_t deadline = monotonicNs() + int64_t(timeoutMs) * 1'000'000;
    do {
        if (const Window found = findTitled(m_display, m_root, title, 1))
            return found;
        sleepMs(20);
    } while (monotonicNs() < deadline);
    return 0;
}

std::optional<XDriver::Mapped> XDriver::waitForMap(pid_t program, const std::function<bool()> &running, int timeoutMs)
{
    const int64_t deadline = monotonicNs() + int64_t(timeoutMs) * 1'000'000;
    while (monotonicNs() < deadline) {
        while (XPending(m_display)) {
            XEvent e;
            XNextEvent(m_display, &e);
            const int64_t seen = monotonicNs();
            if (e.type != MapNotify || e.xmap.event != m_root || e.xmap.override_redirect)
                continue;
            // A window that names another process is not the program's.
            const pid_t owner = windowPid(m_display, e.xmap.window);
            if (owner == 0 || descendsFrom(owner, program))
                return Mapped{e.xmap.window, seen, owner};
        }
        if (!running())
            return std::nullopt;
        awaitInput(m_display, 20); // short, to notice a program that died without a window
    }
    return std::nullopt;
}

int64_t XDriver::answerMs(Window window, int timeoutMs)
{
    const Atom protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(m_display, "_NET_WM_PING", False);
    const long token = ++m_lastPing; // tells this ping's answer from an earlier one's
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(ping);
    e.xclient.data.l[1] = token; // where a window manager puts its timestamp
    e.xclient.data.l[2] = long(window);
    const int64_t sent = monotonicNs();
    XSendEvent(m_display, window, False, NoEventMask, &e);
    XFlush(m_display);
    // The answer goes to the root window, where this connection listens.
    const int64_t deadline = sent + int64_t(timeoutMs) * 1'000'000;
    while (monotonicNs() < deadline) {
        while (XPending(m_display)) {
            XNextEvent(m_display, &e);
            if (e.type == ClientMessage && e.xclient.window == m_root && e.xclient.message_type == protocols
                && Atom(e.xclient.data.l[0]) == ping && e.xclient.data.l[1] == token)
                return (monotonicNs() - sent) / 1'000'000;
        }
        awaitInput(m_display, 10);
    }
    return -1;
}

int64_t XDriver::waitForPaint(Window window, int settleMs, int timeoutMs)
{
    // Read from the root window, clipped to the screen: a window partly off it or
    // covered still gives the part that shows.
    const Rect r = frameOf(window);
    XWindowAttributes screen;
    XGetWindowAttributes(m_display, m_root, &screen);
    const int x = std::max(0, r.x), y = std::max(0, r.y);
    const int width = std::min(r.x + r.width, screen.width) - x, height = std::min(r.y + r.height, screen.height) - y;
    if (width <= 0 || height <= 0)
        return -1;
    const int64_t start = monotonicNs(), deadline = start + int64_t(timeoutMs) * 1'000'000;
    size_t shown = 0;
    int64_t since = -1;
    for (int64_t now = start; now < deadline; now = monotonicNs()) {
        XImage *image = XGetImage(m_display, m_root, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image)
            return -1;
        const size_t picture = std::hash<std::string_view>{}(
            std::string_view(image->data, size_t(image->bytes_per_line) * size_t(image->height)));
        XDestroyImage(image);
        if (since < 0 || picture != shown) {
            shown = picture;
            since = now;
        } else if (now - since >= int64_t(settleMs) * 1'000'000) {
            return since;
        }
        sleepMs(1);
    }
    return -1;
}

XDriver::Rect XDriver::frameOf(Window window)
{
    XWindowAttributes a;
    XGetWindowAttributes(m_display, window, &a);
    int x = 0, y = 0;
    Window unused;
    XTranslateCoordinates(m_display, window, m_root, 0, 0, &x, &y, &unused);
    long extents[4] = {}; // left, right, top, bottom
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && count == 4 && format == 32)
        for (int i = 0; i < 4; ++i)
            extents[i] = reinterpret_cast<long *>(data)[i];
    if (data)
        XFree(data);
    return {x - int(extents[0]), y - int(extents[2]), a.width + int(extents[0] + extents[1]),
            a.height + int(extents[2] + extents[3])};
}

void XDriver::clickAt(Window window, double fx, double fy, unsigned button)
{
    XWindowAttributes a;
    XGetWindowAttributes(m_display, window, &a);
    int x, y;
    Window unused;
    XTranslateCoordinates(m_display, window, m_root, int(a.width * fx), int(a.height * fy), &x, &y, &unused);
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    XSync(m_display, False);
}

void XDriver::focus(Window window)
{
    XWindowAttributes a;
    XGetWindowAttributes(m_display, window, &a);
    int x, y;
    Window unused;
    XTranslateCoordinates(m_display, window, m_root, a.width / 2, a.height / 2, &x, &y, &unused);
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
}

void XDriver::unfocus()
{
    XSetInputFocus(m_display, None, RevertToNone, CurrentTime);
    const int screen = DefaultScreen(m_display);
    XTestFakeMotionEvent(m_display, screen, DisplayWidth(m_display, screen) - 1, DisplayHeight(m_display, screen) - 1,
                         CurrentTime);
    XSync(m_display, False);
}

void XDriver::tap(unsigned long keysym, const std::vector<unsigned long> &modifiers)
{
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    if (code == 0)
        throw std::invalid_argument("no key for keysym " + std::to_string(keysym));
    for (const unsigned long m : modifiers)
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, m), True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, *m), False, CurrentTime);
    XSync(m_display, False);
}

void XDriver::keys(const std::vector<std::string> &combos, int pauseMs)
{
    for (const std::string &combo : combos) {
        std::vector<unsigned long> modifiers;
        size_t from = 0;
        for (size_t plus; (plus = combo.find('+', from)) != std::string::npos && plus + 1 < combo.size();
             from = plus + 1)
            modifiers.push_back(modifierKeysym(combo.substr(from, plus - from)));
        const std::string name = combo.substr(from);
        const KeySym keysym = XStringToKeysym(name.c_str());
        if (keysym == NoSymbol)
            throw std::invalid_argument("unknown key " + name);
        tap(keysym, modifiers);
        sleepMs(pauseMs);
    }
}

void XDriver::type(const std::string &text, int pauseMs)
{
    for (const unsigned char c : text) {
        if (c < 0x20 || c > 0x7e)
            throw std::invalid_argument("type takes printable ASCII only");
        const KeySym keysym = c; // printable ASCII keysyms are the characters themselves
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        const bool shifted = code != 0 && XkbKeycodeToKeysym(m_display, code, 0, 0) != keysym;
        tap(keysym, shifted ? std::vector<unsigned long>{XK_Shift_L} : std::vector<unsigned long>{});
        sleepMs(pauseMs);
    }
}

void XDriver::key(unsigned long keysym, bool press)
{
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), press ? True : False, CurrentTime);
    XFlush(m_display);
}

void XDriver::sync()
{
    XSync(m_display, False);
}
