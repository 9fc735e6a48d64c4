#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One connection to an X server that acts as the user through XTEST: it finds top-level
// windows, clicks, presses keys and types, with no window manager in between. Tests,
// probes and scripts (through orvane-kit) all drive windows with it.
// Xlib's headers stay out of this one: their macros (None, KeyPress, Status...) clash with
// Qt's and GoogleTest's names in the files that use the driver.
struct _XDisplay;
using XWindowId = unsigned long; // Xlib's Window

class XDriver
{
public:
    using Window = XWindowId;

    // Opens `display`, or $DISPLAY when empty; throws std::runtime_error when it cannot or
    // the server has no XTEST.
    explicit XDriver(const std::string &display = {});
    ~XDriver();
    XDriver(const XDriver &) = delete;
    XDriver &operator=(const XDriver &) = delete;

    // The visible top-level window with exactly this title (inside its frame, under a
    // window manager), waiting up to `timeoutMs` for it to show; 0 when none does.
    Window waitForWindow(const std::string &title, int timeoutMs = 10000);

    struct Mapped {
        Window window;
        int64_t seenNs; // CLOCK_MONOTONIC when the MapNotify was read
        pid_t owner;    // the process that says it owns the window (_NET_WM_PID), 0 if none does
    };
    // The first top-level window mapped after this driver was made by `program` or a process
    // it started (menus and tooltips do not count). Empty on timeout or once running() is false.
    std::optional<Mapped> waitForMap(pid_t program, const std::function<bool()> &running, int timeoutMs);

    // Milliseconds until the window's program answers a window manager's ping
    // (_NET_WM_PING), as it does once it handles its events again; -1 after timeoutMs. A
    // program busy on its window's thread answers late: that is what this measures.
    int64_t answerMs(Window window, int timeoutMs);

    // CLOCK_MONOTONIC when the window's picture on the screen first became the one it then
    // kept for `settleMs`: the program has drawn it whole. Read back every millisecond or
    // so; -1 when it kept changing for `timeoutMs`.
    int64_t waitForPaint(Window window, int settleMs, int timeoutMs);

    struct Rect {
        int x, y, width, height;
    };
    // The window with the frame its window manager drew around it (_NET_FRAME_EXTENTS), in
    // the root window's pixels; the window alone when no manager says.
    Rect frameOf(Window window);

    // A click at a point given as fractions of the window's size: the left button, or
    // another by its X number (3: the right button).
    void clickAt(Window window, double fx, double fy, unsigned button = 1);
    // The window takes the keyboard, with the pointer resting inside it.
    void focus(Window window);
    // No window has the keyboard, and the pointer rests in the screen's corner, off every window.
    void unfocus();

    // Presses and releases each key in turn, a pause after each: "Return", "Tab", "ctrl+a",
    // "shift+Tab" (key names as X spells them, modifiers ctrl, shift, alt).
    void keys(const std::vector<std::string> &combos, int pauseMs = 40);
    // Types ASCII text, with Shift wherever the keyboard needs it.
    void type(const std::string &text, int pauseMs = 40);
    // One key event, no pause, no modifier: for timing.
    void key(unsigned long keysym, bool press);
    void sync();

    _XDisplay *display() const { return m_display; }
    Window root() const { return m_root; }

private:
    void tap(unsigned long keysym, const std::vector<unsigned long> &modifiers);

    _XDisplay *m_display = nullptr;
    Window m_root = 0;
    long m_lastPing = 0;
};
