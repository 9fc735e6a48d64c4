// Reads the samples bench/run collected (SAMPLES/PROGRAM.METRIC, one value per run, in
// round order) and prints every figure and every budget with its verdict. Exits 0 only
// when every budget was met.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Set by main before the first load, which builds its file names on it.
std::string samplesDir;

// Reading stops without an error at a missing file or at the first token that is not a number. A
// program that was not measured thus gives an empty vector, which the callers test for before
// taking a median.
std::vector<double> load(const std::string &program, const std::string &metric)
{
    std::vector<double> values;
    std::ifstream in(samplesDir + "/" + program + "." + metric);
    for (double v; in >> v;)
        values.push_back(v);
    return values;
}

// Works on a copy, so the caller's values keep the round order that the pairing in ratioText
// depends on. Needs at least one value. {3, 1, 2} gives 2, and {4, 1, 2, 3} gives 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// "1.27 (1.18-1.35)": the ratio of the medians, and the range of the ratios of runs made
// in the same round (the two programs one after the other).
std::string ratioText(const std::vector<double> &a, const std::vector<double> &b, double *ratio)
{
    // Runs are paired by position, up to the shorter series, while the medians use all values.
    // With a = {11, 12, 15} and b = {10, 10, 10} the text is "1.20 (1.10-1.50)". When it returns
    // "-", `ratio` is left untouched.
    const size_t n = std::min(a.size(), b.size());
    if (n == 0 || median(b) == 0)
        return "-";
    std::vector<double> perRound;
    for (size_t i = 0; i < n; ++i)
        if (b[i] != 0)
            perRound.push_back(a[i] / b[i]);
    *ratio = median(a) / median(b);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", *ratio, *std::min_element(perRound.begin(), perRound.end()),
                  *std::max_element(perRound.begin(), perRound.end()));
    return text;
}

// One table: a metric with its heading and how to show it.
struct Figure {
    const char *metric;
    const char *title;
    // Multiplies the sample: 51200 kB times 1/1024 shows as 50.00 MiB.
    double scale; // to the unit shown
    const char *floor; // the program the ratio is taken against, or nullptr
};

// Prints one row per program in the order given, and no row for a program without samples.
void table(const Figure &f, const std::vector<std::string> &programs)
{
    // The temporary string built for the heading lives until the printf call ends, so its c_str()
    // stays valid.
    std::printf("\n%s\n  %-24s %9s %9s %9s %3s   %s\n", f.title, "", "median", "min", "max", "n",
                f.floor ? (std::string("/ ") + f.floor + " (range: same rounds)").c_str() : "");
    const std::vector<double> floor = f.floor ? load(f.floor, f.metric) : std::vector<double>();
    for (const std::string &p : programs) {
        std::vector<double> v = load(p, f.metric);
        if (v.empty())
            continue;
        double ratio = 0;
        // The floor gets no ratio against itself. The ratio is taken before the scaling below,
        // because `floor` holds unscaled samples too.
        const std::string r = f.floor && p != f.floor ? ratioText(v, floor, &ratio) : "";
        for (double &x : v)
            x *= f.scale;
        std::printf("  %-24s %9.2f %9.2f %9.2f %3zu   %s\n", p.c_str(), median(v),
                    *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()), v.size(), r.c_str());
    }
}

// With a floor, `limit` is compared with the ratio, and `scale` and `unit` affect just the figure
// printed. Without one, the scaled median itself is held against `limit`.
struct Budget {
    const char *program;
    const char *what;
    const char *metric;
    const char *floor; // a ratio to this program's figure; nullptr: an absolute limit
    double limit;      // in the unit shown
    double scale;
    const char *unit;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvane_bench_report SAMPLES_DIR\n");
        return 2;
    }
    samplesDir = argv[1];
    // These names are the first part of the sample files' names, so they must match what the run
    // wrote.
    const std::vector<std::string> windows = {"orvane", "qt-widgets", "qt-label", "gtkterm", "gtkterm-gl-off", "cutecom"};
    const std::vector<std::string> typists = {"orvane", "xlib-client", "picocom"};
    const double MiB = 1.0 / 1024;
    // The same samples are shown twice, each time against another floor.
    table({"map_ms", "1. Start, exec to window mapped (ms)", 1, "qt-widgets"}, windows);
    table({"map_ms", "   the same over the label window", 1, "qt-label"}, windows);
    table({"rss_kb", "2. Resident memory 2 s after exec, VmRSS (MiB)", MiB, "qt-widgets"}, windows);
    table({"rss_kb", "   the same over the label window", MiB, "qt-label"}, windows);
    table({"anon_kb", "   its private part, RssAnon (MiB)", MiB, "qt-widgets"}, windows);
    table({"pss_kb", "   proportional, Pss (MiB)", MiB, "qt-widgets"}, windows);
    table({"wakeups_per_s_unfocused", "3. Idle, port open (the Qt floors have none), unfocused: wake-ups/s, all threads", 1, nullptr}, windows);
    table({"cpu_ms_unfocused", "   CPU ms over the idle window", 1, nullptr}, windows);
    table({"wakeups_per_s_focused", "   focus in a field, pointer on the window, from 11 s after: wake-ups/s", 1, nullptr}, windows);
    table({"cpu_ms_focused", "   CPU ms over the idle window", 1, nullptr}, windows);
    table({"wakeups_per_s_waiting", "   the adapter pulled, waiting for it to come back: wake-ups/s", 1, nullptr}, {"orvane"});
    table({"reopen_ms", "   the adapter back: its link made to the port held open again (ms)", 1, nullptr}, {"orvane"});
    table({"enter_us", "4. Enter to the whole line at the port (us, medians of runs)", 1, "xlib-client"}, typists);
    table({"pty_floor_us", "   the bare pty in the same runs (us)", 1, nullptr}, typists);
    const std::vector<std::string> senders = {"orvane-send", "c-sender"};
    table({"exit_ms", "5. One line sent from the command line: exec to end (ms)", 1, "c-sender"}, senders);
    table({"run_cpu_ms", "   its CPU time (ms)", 1, "c-sender"}, senders);
    table({"maxrss_kb", "   peak resident memory (MiB)", MiB, "c-sender"}, senders);

    // For the first entry, medians of 210 ms against 200 ms give a ratio of 1.05, which is within
    // 1.1.
    const Budget budgets[] = {
        {"orvane", "start <= 1.1 x widgets window", "map_ms", "qt-widgets", 1.1, 1, "ms"},
        {"orvane", "resident <= 1.05 x widgets window", "rss_kb", "qt-widgets", 1.05, MiB, "MiB"},
        {"orvane", "private <= 1.05 x widgets window", "anon_kb", "qt-widgets", 1.05, MiB, "MiB"},
        {"orvane", "Enter to line <= 3 x Xlib client", "enter_us", "xlib-client", 3, 1, "us"},
        {"orvane", "idle unfocused: 0 wake-ups/s", "wakeups_per_s_unfocused", nullptr, 0, 1, "/s"},
        {"orvane", "idle focused: 0 wake-ups/s", "wakeups_per_s_focused", nullptr, 0, 1, "/s"},
        {"orvane", "waiting for its adapter: 0 wake-ups/s", "wakeups_per_s_waiting", nullptr, 0, 1, "/s"},
        {"orvane-send", "send: start <= 2 x C sender", "exit_ms", "c-sender", 2, 1, "ms"},
        {"orvane-send", "send: peak memory <= 2 x C sender", "maxrss_kb", "c-sender", 2, MiB, "MiB"},
    };
    std::printf("\nBudgets for orvane and orvane-send (met when the median is within the limit)\n");
    int missed = 0;
    for (const Budget &b : budgets) {
        std::vector<double> v = load(b.program, b.metric);
        char figure[64] = "not measured";
        std::string ratio = "";
        // Starts as false, so a budget without samples counts as missed and the run cannot pass
        // for want of data.
        bool met = false;
        if (!v.empty()) {
            std::snprintf(figure, sizeof figure, "%.2f %s", median(v) * b.scale, b.unit);
            if (b.floor) {
                double r = 0;
                ratio = ratioText(v, load(b.floor, b.metric), &r);
                // The text must be tested as well: with "-" no ratio was set, and r, still 0,
                // would pass as within the limit.
                met = ratio != "-" && r <= b.limit;
            } else {
                // A limit of 0 asks for a median of 0, not for zero in each run: {0, 0, 3} still
                // meets it.
                met = median(v) * b.scale <= b.limit;
            }
        }
        // The negated bool adds 1 for a miss and 0 otherwise.
        missed += !met;
        std::printf("  %-36s %-14s %-20s %s\n", b.what, figure, ratio.c_str(), met ? "met" : "MISSED");
    }
    std::printf("  %d of %zu met\n", int(std::size(budgets)) - missed, std::size(budgets));
    // 1 stands for a missed budget, apart from the 2 returned for wrong usage.
    return missed == 0 ? 0 : 1;
}
