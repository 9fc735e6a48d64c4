// Times a terminal program that talks to a serial port: its keyboard is a pseudo-terminal
// of its own, its port another. The line is typed first; the figure is from Enter to the
// whole line read at the port's far end, next to the bare pty floor.
#include "Args.h"
#include "Child.h"
#include "Clock.h"
#include "ProcStats.h"
#include "Text.h"

#include "PtyPair.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

const char *const Usage = R"(usage: orvane_tty_probe [options] -- PROGRAM [ARGS...]
  --sends N     timed Enter presses (default 40)
  --gap MS      pause before each timed write (default 50)
  --line TEXT   the line expected at the port per Enter (default "10 P 0 \r\n"); all of it but
                its final CR LF is typed first, then Enter sends "\r"
In PROGRAM and ARGS, {pty} is the port's slave path.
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

std::string expect(PtyPair &port, const std::string &bytes, const char *what)
{
    const std::string got = port.read(qsizetype(bytes.size()), 3000).toStdString();
    if (got != bytes)
        fail(std::string(what) + " reached the port as \"" + Printable(got) + "\", not \"" + Printable(bytes) + "\"");
    return got;
}

// Types the line and presses Enter; returns microseconds from Enter to the line's end.
double timeEnter(PtyPair &keyboard, PtyPair &port, const std::string &line)
{
    const std::string typed = line.substr(0, line.size() - 2);
    keyboard.write(QByteArray::fromStdString(typed));
    expect(port, typed, "typing");
    SleepMs(5);
    const int64_t t0 = MonotonicNs();
    keyboard.write("\r");
    expect(port, line.substr(typed.size()), "Enter");
    const int64_t t1 = MonotonicNs();
    keyboard.read(1 << 16, 0); // the program's screen output, unread otherwise
    return double(t1 - t0) / 1e3;
}

double timeFloor(PtyPair &port, const std::string &line)
{
    const int64_t t0 = MonotonicNs();
    WriteAll(port.slaveFd(), QByteArray::fromStdString(line));
    expect(port, line, "the floor's write");
    return double(MonotonicNs() - t0) / 1e3;
}

int run(const Args &args)
{
    const std::string line = Unescape(args.text("line", "10 P 0 \\r\\n"));
    if (line.size() < 3 || line.substr(line.size() - 2) != "\r\n")
        throw std::invalid_argument("the line must end in CR LF");
    const int gap = int(args.number("gap", 50));
    PtyPair port;
    PtyPair keyboard;
    Child::Options options;
    for (const auto &a : args.program)
        options.argv.push_back(WithPty(a, port.slavePath().toStdString()));
    options.terminal = keyboard.slaveFd();
    Child child(options);

    for (int waited = 0; !HoldsOpen(child.pid(), port.slavePath().toStdString()); waited += 10) {
        if (waited > 10000 || !child.running())
            fail("the program did not open " + port.slavePath().toStdString());
        SleepMs(10);
    }
    SleepMs(300);
    keyboard.read(1 << 16, 0);
    port.readAll(50); // what the program sends on opening, if anything
    for (int i = 0; i < 3; ++i)
        timeEnter(keyboard, port, line);

    const int sends = int(args.number("sends", 40));
    const Activity before = ReadActivity(child.pid());
    for (int i = 0; i < sends; ++i) {
        SleepMs(gap);
        print("floor_us", timeFloor(port, line));
        SleepMs(gap);
        print("enter_us", timeEnter(keyboard, port, line));
    }
    // Typing the line is in it too: one Enter stands for one whole command.
    const Activity after = ReadActivity(child.pid());
    if (sends > 0) {
        print("cpu_us_per_enter", double(after.cpuNs - before.cpuNs) / 1e3 / sends);
        print("wakeups_per_enter", double(after.wakeups - before.wakeups) / sends);
    }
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
        return run(Args::Parse(argc, argv, false, {"sends", "gap", "line"}, {}));
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "orvane_tty_probe: %s\n%s", e.what(), Usage);
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orvane_tty_probe: %s\n", e.what());
        return 1;
    }
}
