// Drives a real windowed program under X as its user would and prints what it costs:
// one "name value" line per figure, for bench/run to collect.
#include "Args.h"
#include "Child.h"
#include "Clock.h"
#include "ProcStats.h"
#include "Text.h"

#include "ConfigHome.h"
#include "PtyPair.h"
#include "XDriver.h"

#include <X11/keysym.h>

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

const char *const Usage = R"(usage: orvane_window_probe MODE [options] -- PROGRAM [ARGS...]
modes:
  start    time from exec to the first top-level window mapped
  idle     that, memory 2 s after exec, then CPU and wake-ups over an idle window
  latency  Enter (XTEST) to the whole line read at the pty master, the bare pty floor,
           and the X server's share: XTEST to the KeyPress read by a bare Xlib client
options:
  --file PATH TEXT  write TEXT to PATH before the start
  --settings        write orvane's settings under $XDG_CONFIG_HOME, naming the pty
  --log PATH        the program's stdout and stderr (default /dev/null)
  --click FX,FY     once mapped, click there (fractions of the window's size)
  --port            the program must then hold the pty open
  --idle SECONDS    idle window (default 10)
  --settle MS       pause between the port opening and the idle window (default 1000)
  --sends N         timed Enter presses (default 40)
  --gap MS          pause before each timed write (default 50)
  --line TEXT       what each Enter must send (default "10 P 0 \r\n")
  --strace PATH     latency: trace the program's writes over one extra Enter into PATH.TID
In TEXT, PROGRAM and ARGS, {pty} is the slave's path; \r \n \t are escapes in TEXT.
)";

void print(const char *name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

[[noreturn]] void fail(const std::string &why)
{
    throw std::runtime_error(why);
}

// `program` is the process behind the window: the child itself, or one it started.
void openPort(const Args &args, XDriver &x, XDriver::Window window, Child &child, pid_t program, const PtyPair &pty)
{
    const std::string click = args.text("click", "");
    if (!click.empty()) {
        const size_t comma = click.find(',');
        x.clickAt(window, std::stod(click.substr(0, comma)), std::stod(click.substr(comma + 1)));
    }
    if (!args.flag("port"))
        return;
    for (int waited = 0; !HoldsOpen(program, pty.slavePath().toStdString()); waited += 20) {
        if (waited > 5000 || !child.running())
            fail("the program did not open " + pty.slavePath().toStdString());
        SleepMs(20);
    }
}

void measureIdle(const Args &args, XDriver &x, Child &child, pid_t program)
{
    x.unfocus();
    SleepMs(int(args.number("settle", 1000))); // repaints and timers of the click settle first
    const Activity before = ReadActivity(program);
    const int64_t from = MonotonicNs();
    SleepMs(int(args.number("idle", 10) * 1000));
    const Activity after = ReadActivity(program);
    const double seconds = double(MonotonicNs() - from) / 1e9;
    if (!child.running())
        fail("the program ended while idle");
    print("idle_s", seconds);
    print("cpu_ms", double(after.cpuTicks - before.cpuTicks) * 1000.0 / double(sysconf(_SC_CLK_TCK)));
    print("cpu_exact_ms", double(after.cpuNs - before.cpuNs) / 1e6);
    print("wakeups_per_s", double(after.wakeups - before.wakeups) / seconds);
    print("main_thread_wakeups_per_s", double(after.mainThreadWakeups - before.mainThreadWakeups) / seconds);
    print("threads", after.threads);
}

// One Enter press; returns the microseconds from the press to the last byte of the line.
double timeEnter(XDriver &x, PtyPair &pty, const std::string &line)
{
    const int64_t t0 = MonotonicNs();
    x.key(XK_Return, true);
    const std::string got = pty.read(qsizetype(line.size()), 3000).toStdString();
    const int64_t t1 = MonotonicNs();
    x.key(XK_Return, false);
    if (got != line)
        fail("Enter sent \"" + Printable(got) + "\", not \"" + Printable(line) + "\"");
    return double(t1 - t0) / 1e3;
}

double timeFloor(PtyPair &pty, const std::string &line)
{
    const int64_t t0 = MonotonicNs();
    WriteAll(pty.slaveFd(), QByteArray::fromStdString(line));
    const std::string got = pty.read(qsizetype(line.size()), 3000).toStdString();
    const int64_t t1 = MonotonicNs();
    if (got != line)
        fail("the pty passed \"" + Printable(got) + "\"");
    return double(t1 - t0) / 1e3;
}

void traceOneSend(const std::string &path, XDriver &x, PtyPair &pty, pid_t program, const std::string &line)
{
    // One file per thread (PATH.TID): no call is split by another thread's in the output.
    Child strace({{"strace", "-ff", "-qq", "-e", "trace=write,writev,pwrite64,pwritev,pwritev2", "-o", path, "-p",
                   std::to_string(program)}});
    for (int waited = 0; !AllThreadsTraced(program); waited += 10) {
        if (waited > 5000 || !strace.running())
            fail("strace did not attach");
        SleepMs(10);
    }
    SleepMs(200);
    timeEnter(x, pty, line);
    SleepMs(200); // the program finishes its turn of the event loop under the trace
    strace.stop();
}

void measureLatency(const Args &args, XDriver &x, XDriver::Window window, pid_t program, PtyPair &pty)
{
    const std::string line = Unescape(args.text("line", "10 P 0 \\r\\n"));
    const int gap = int(args.number("gap", 50));
    x.unfocus();
    x.focus(window);
    SleepMs(300);
    for (int i = 0; i < 3; ++i) { // warm-up, and proof that Enter reaches the program
        timeEnter(x, pty, line);
        SleepMs(gap);
    }
    if (args.options.count("strace"))
        traceOneSend(args.options.at("strace"), x, pty, program, line);
    const int sends = int(args.number("sends", 40));
    const Activity before = ReadActivity(program);
    for (int i = 0; i < sends; ++i) {
        SleepMs(gap);
        print("floor_us", timeFloor(pty, line));
        SleepMs(gap);
        print("enter_us", timeEnter(x, pty, line));
    }
    // What one Enter costs the program in all: the repaint after the write, and its share of
    // whatever the focused window does between presses (a blinking cursor).
    const Activity after = ReadActivity(program);
    if (sends > 0) {
        print("cpu_us_per_enter", double(after.cpuNs - before.cpuNs) / 1e3 / sends);
        print("wakeups_per_enter", double(after.wakeups - before.wakeups) / sends);
    }
    const std::string extra = pty.readAll(50).toStdString();
    if (!extra.empty())
        fail("unexpected bytes after the last line: \"" + Printable(extra) + "\"");

    // Last, as it takes the keyboard away from the program for good.
    for (int i = 0; i < sends; ++i) {
        SleepMs(gap);
        print("x_floor_us", x.timeOwnKeyPress(XK_Return));
    }
    if (!pty.readAll(50).toStdString().empty())
        fail("the program sent a line without the keyboard");
}

int run(const Args &args)
{
    if (args.mode != "start" && args.mode != "idle" && args.mode != "latency")
        throw std::invalid_argument("unknown mode " + args.mode);
    PtyPair pty;
    for (const auto &[path, text] : args.files)
        WriteTextFile(path, WithPty(Unescape(text), pty.slavePath().toStdString()));
    if (args.flag("settings"))
        WriteSettingsFile(qEnvironmentVariable("XDG_CONFIG_HOME"), PortSettingsText(pty.slavePath()));
    Child::Options options;
    for (const auto &a : args.program)
        options.argv.push_back(WithPty(a, pty.slavePath().toStdString()));
    options.logPath = args.text("log", "/dev/null");

    XDriver x;
    Child child(options);
    const auto mapped = x.waitForMap(child.pid(), [&child] { return child.running(); }, 30000);
    if (!mapped)
        fail(child.running() ? "no window mapped within 30 s" : "the program ended without a window");
    print("map_ms", double(mapped->seenNs - child.execNs()) / 1e6);
    const pid_t program = mapped->owner ? mapped->owner : child.pid();

    if (args.mode == "idle") {
        SleepUntilNs(child.execNs() + 2'000'000'000);
        const MemoryUse memory = ReadMemoryUse(program);
        if (memory.rssKb < 0)
            fail("cannot read the program's memory");
        print("rss_kb", double(memory.rssKb));
        print("hwm_kb", double(memory.hwmKb));
        print("pss_kb", double(memory.pssKb));
        print("private_dirty_kb", double(memory.privateDirtyKb));
    }
    if (args.mode != "start")
        openPort(args, x, mapped->window, child, program, pty);
    if (args.mode == "idle")
        measureIdle(args, x, child, program);
    if (args.mode == "latency")
        measureLatency(args, x, mapped->window, program, pty);
    child.stop();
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
        const auto args = Args::Parse(argc, argv, true,
                                      {"log", "click", "idle", "settle", "sends", "gap", "line", "strace"}, {"port", "settings"});
        return run(args);
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "orvane_window_probe: %s\n%s", e.what(), Usage);
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orvane_window_probe: %s\n", e.what());
        return 1;
    }
}
