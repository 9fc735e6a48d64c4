// Drives a real program as its user would and prints what it costs: one "name value" line
// per figure, for bench/run to collect. Every mode starts the program afresh.
#include "Args.h"
#include "Child.h"
#include "Clock.h"
#include "ProcStats.h"
#include "Text.h"

#include "ConfigHome.h"
#include "PtyPair.h"
#include "XDriver.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char *const Usage = R"(usage: orvane_bench_probe MODE [options] -- PROGRAM [ARGS...]
modes:
  window   exec to the first top-level window mapped; memory and CPU time 2 s after exec; with --idle,
           CPU and wake-ups over an idle window, unfocused, then focused with the pointer on it
           (from 11 s after the focus came, once a caret has stopped blinking)
  latency  Enter (XTEST) to the whole line read at the pty master, beside the bare pty
  tty      the same for a terminal program whose keyboard is a pty of its own (picocom):
           the line is typed first, then Enter sends "\r"
  run      a program that sends "10 B C8 \r\n" to the pty and ends: exec to its end, its CPU
           time and peak memory; it must end with status 0 and the line must arrive whole
options:
  --settings        write orvane's settings under $XDG_CONFIG_HOME, naming the pty
  --file PATH TEXT  write TEXT to PATH before the start
  --log PATH        the program's stdout and stderr (default /dev/null)
  --paint           window mode: also exec to the window drawn whole (paint_ms: its picture
                    on the screen then keeps for 300 ms)
  --click FX,FY     once mapped, click there (fractions of the window's size)
  --port            then wait until the program holds the pty open
  --idle SECONDS    each idle window (default 0: none)
  --replug          with --settings and --idle: the settings name a link to the pty, as a
                    by-id name; after the idle windows the pty's far end closes and the link
                    goes, the window is left alone waiting for it, then a new pty comes under
                    the link: wake-ups while waiting, and the time until it holds the new one
  --sends N         timed Enter presses (default 40)
  --gap MS          pause before each timed write (default 50)
In TEXT, PROGRAM and ARGS, {pty} is the slave's path; \r \n \t are escapes in TEXT.
)";

const std::string Line = "10 P 0 \r\n";

void print(const char *name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

[[noreturn]] void fail(const std::string &why)
{
    throw std::runtime_error(why);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void expectLine(PtyPair &pty, const std::string &bytes, const char *what)
{
    const std::string got = pty.read(bytes.size(), 3000);
    if (got != bytes)
        fail(std::string(what) + " reached the port as \"" + Printable(got) + "\", not \"" + Printable(bytes) + "\"");
}

void awaitPort(pid_t program, const std::function<bool()> &running, const PtyPair &pty)
{
    for (int waited = 0; !HoldsOpen(program, pty.slavePath()); waited += 10) {
        if (waited > 10000 || !running())
            fail("the program did not open " + pty.slavePath());
        SleepMs(10);
    }
}

// Microseconds for the bare pty to carry the line from slave to master.
double timeFloor(PtyPair &pty)
{
    const int64_t t0 = MonotonicNs();
    WriteAll(pty.slaveFd(), Line);
    expectLine(pty, Line, "the floor's write");
    return double(MonotonicNs() - t0) / 1e3;
}

// CPU time and wake-ups over `seconds` of leaving the program alone.
void measureIdle(pid_t program, double seconds, const char *state)
{
    const Activity before = ReadActivity(program);
    const int64_t from = MonotonicNs();
    SleepMs(int(seconds * 1000));
    const Activity after = ReadActivity(program);
    const double took = double(MonotonicNs() - from) / 1e9;
    const std::string suffix = std::string("_") + state;
    print(("cpu_ms" + suffix).c_str(), double(after.cpuNs - before.cpuNs) / 1e6);
    print(("wakeups_per_s" + suffix).c_str(), double(after.wakeups - before.wakeups) / took);
}

struct Started {
    PtyPair pty;
    std::unique_ptr<Child> child;
    std::unique_ptr<TempFolder> links; // --replug: where the port's link is
    std::string link;
};

// The device lost under the window, left alone while it waits, then back under its link.
void measureReplug(pid_t program, double seconds, Started &s)
{
    s.pty.closeMaster();
    ::unlink(s.link.c_str());
    SleepMs(1000); // the loss told and shown first
    measureIdle(program, seconds, "waiting");
    PtyPair back;
    if (::symlink(back.slavePath().c_str(), s.link.c_str()) != 0)
        fail("cannot link the new pty");
    const int64_t t0 = MonotonicNs();
    while (!HoldsOpen(program, back.slavePath())) {
        if (MonotonicNs() - t0 > 10'000'000'000)
            fail("the window did not reopen the device within 10 s");
        SleepMs(1);
    }
    print("reopen_ms", double(MonotonicNs() - t0) / 1e6);
}

void startProgram(const Args &args, Started &s, const std::string &logPath, int terminal = -1)
{
    for (const auto &[path, text] : args.files)
        WriteTextFile(path, WithPty(Unescape(text), s.pty.slavePath()));
    std::string port = s.pty.slavePath();
    if (args.flag("replug")) {
        s.links = std::make_unique<TempFolder>("orvane-bench");
        s.link = s.links->filePath("usb-Bench_Node-if00-port0");
        if (::symlink(port.c_str(), s.link.c_str()) != 0)
            fail("cannot link the pty");
        port = s.link;
    }
    if (args.flag("settings"))
        WriteSettingsFile(std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "", PortSettingsText(port));
    Child::Options options;
    for (const auto &a : args.program)
        options.argv.push_back(WithPty(a, s.pty.slavePath()));
    options.logPath = logPath;
    options.terminal = terminal;
    s.child = std::make_unique<Child>(options);
}

int runWindowed(const Args &args)
{
    XDriver x;
    // GTK keeps its choice of GL visual on the root window; every start makes its own.
    XDeleteProperty(x.display(), x.root(), XInternAtom(x.display(), "GDK_VISUALS", False));
    x.sync();
    Started s;
    startProgram(args, s, args.text("log", "/dev/null"));
    Child &child = *s.child;
    const auto running = [&child] { return child.running(); };
    const auto mapped = x.waitForMap(child.pid(), running, 30000);
    if (!mapped)
        fail(child.running() ? "no window mapped within 30 s" : "the program ended without a window");
    const pid_t program = mapped->owner ? mapped->owner : child.pid();
    if (args.mode == "window") {
        print("map_ms", double(mapped->seenNs - child.execNs()) / 1e6);
        if (args.flag("paint")) {
            const int64_t painted = x.waitForPaint(mapped->window, 300, 10000);
            if (painted < 0)
                fail("the window's picture kept changing for 10 s");
            print("paint_ms", double(painted - child.execNs()) / 1e6);
        }
        SleepUntilNs(child.execNs() + 2'000'000'000);
        const MemoryUse memory = ReadMemoryUse(program);
        if (memory.rssKb < 0)
            fail("cannot read the program's memory");
        print("rss_kb", double(memory.rssKb));
        print("anon_kb", double(memory.anonKb));
        print("pss_kb", double(memory.pssKb));
        // What starting took on every CPU, threads included: steadier than the time to the
        // window on a machine shared with builds.
        print("start_cpu_ms", double(ReadActivity(program).cpuNs) / 1e6);
    }
    const std::string click = args.text("click", "");
    if (!click.empty()) {
        const size_t comma = click.find(',');
        x.clickAt(mapped->window, std::stod(click.substr(0, comma)), std::stod(click.substr(comma + 1)));
    }
    if (args.flag("port"))
        awaitPort(program, running, s.pty);

    if (args.mode == "window" && args.number("idle", 0) > 0) {
        const double seconds = args.number("idle", 0);
        x.unfocus();
        SleepMs(1000); // what the click started settles first
        measureIdle(program, seconds, "unfocused");
        x.focus(mapped->window); // the keyboard in its field, the pointer over the window
        // A desktop's caret blinks for 10 s after the last key or click (GTK's, and ours),
        // then rests: idle is what comes after that, for every program alike.
        SleepMs(11000);
        measureIdle(program, seconds, "focused");
        if (args.flag("replug"))
            measureReplug(program, seconds, s);
    }
    if (args.mode == "latency") {
        x.unfocus();
        x.focus(mapped->window);
        SleepMs(300);
        const int gap = int(args.number("gap", 50));
        std::vector<double> enter, floor;
        for (int i = -3; i < int(args.number("sends", 40)); ++i) { // three not counted: warm-up
            SleepMs(gap);
            const double f = timeFloor(s.pty);
            SleepMs(gap);
            const int64_t t0 = MonotonicNs();
            x.key(XK_Return, true);
            expectLine(s.pty, Line, "Enter");
            const double e = double(MonotonicNs() - t0) / 1e3;
            x.key(XK_Return, false);
            if (i >= 0) {
                floor.push_back(f);
                enter.push_back(e);
            }
        }
        print("enter_us", median(enter));
        print("pty_floor_us", median(floor));
        if (!s.pty.readAll(50).empty())
            fail("unexpected bytes after the last line");
    }
    if (!child.running())
        fail("the program ended while measured");
    child.stop();
    return 0;
}

int runTty(const Args &args)
{
    PtyPair keyboard;
    Started s;
    startProgram(args, s, "/dev/null", keyboard.slaveFd());
    Child &child = *s.child;
    awaitPort(child.pid(), [&child] { return child.running(); }, s.pty);
    SleepMs(300);
    keyboard.readAll(50);
    s.pty.readAll(50); // what the program sends on opening, if anything
    const std::string typed = Line.substr(0, Line.size() - 2);
    const int gap = int(args.number("gap", 50));
    std::vector<double> enter, floor;
    for (int i = -3; i < int(args.number("sends", 40)); ++i) {
        SleepMs(gap);
        const double f = timeFloor(s.pty);
        SleepMs(gap);
        keyboard.write(typed);
        expectLine(s.pty, typed, "typing");
        SleepMs(5);
        const int64_t t0 = MonotonicNs();
        keyboard.write("\r");
        expectLine(s.pty, "\r\n", "Enter");
        const double e = double(MonotonicNs() - t0) / 1e3;
        keyboard.read(1 << 16, 0); // the program's screen output, unread otherwise
        if (i >= 0) {
            floor.push_back(f);
            enter.push_back(e);
        }
    }
    print("enter_us", median(enter));
    print("pty_floor_us", median(floor));
    child.stop();
    return 0;
}

int runToEnd(const Args &args)
{
    Started s;
    startProgram(args, s, args.text("log", "/dev/null"));
    Child &child = *s.child;
    Child::Exit exit{};
    if (!child.waitForExit(10000, exit))
        fail("the program did not end within 10 s");
    if (!WIFEXITED(exit.status) || WEXITSTATUS(exit.status) != 0)
        fail("the program ended with status " + std::to_string(exit.status));
    expectLine(s.pty, "10 B C8 \r\n", "the program's line");
    print("exit_ms", double(exit.endNs - child.execNs()) / 1e6);
    print("run_cpu_ms", double(exit.cpuNs) / 1e6);
    print("maxrss_kb", double(exit.maxRssKb));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Child::StopAllOnSignal();
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    try {
        const auto args = Args::Parse(argc, argv, {"log", "click", "idle", "sends", "gap"}, {"port", "settings", "paint", "replug"});
        if (args.mode == "tty")
            return runTty(args);
        if (args.mode == "run")
            return runToEnd(args);
        if (args.mode == "window" || args.mode == "latency")
            return runWindowed(args);
        throw std::invalid_argument("unknown mode " + args.mode);
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "orvane_bench_probe: %s\n%s", e.what(), Usage);
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orvane_bench_probe: %s\n", e.what());
        return 1;
    }
}
