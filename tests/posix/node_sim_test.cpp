// The simulated node: how it reads a command line, how it cuts the byte stream into lines,
// and the program itself, run as a child process on real pseudo-terminals.
#include "ChildProcess.h"
#include "ConfigHome.h"
#include "PortEvents.h"
#include "PtyPair.h"

#include "WireLine.h"
#include "LineSplitter.h"
#include "CommandLine.h"
#include "CommandTable.h"
#include "PosixComPort.h"
#include "SettingsRecord.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Commands;
using namespace Settings;

using namespace std::literals;
using namespace WireReader;

namespace {

// ---- Reading one line ------------------------------------------------------------------

TEST(WireReader, AcceptsWhatTheToolWrites)
{
    // Both numbers are hexadecimal without a prefix, so 10 is address 16 and C8 is 200. The signed
    // value is the same 32 bits read as two's complement: FFFFFFFF becomes -1 and 80000000 becomes
    // INT32_MIN.
    const struct {
        std::string_view line;
        uint32_t address;
        char code;
        std::string_view name;
        uint32_t value;
        int32_t signedValue;
    } cases[] = {
        {"10 B C8 \r\n", 16, 'B', "LED brightness", 200, 200},
        {"0 P 0 \r\n", 0, 'P', "Parameter", 0, 0},
        {"FFFFFFFF M FFFFFFFF \r\n", 0xFFFFFFFF, 'M', "Position in microsteps", 0xFFFFFFFF, -1},
        {"1 I 80000000 \r\n", 1, 'I', "Initialize motor", 0x80000000, INT32_MIN},
        {"7FFFFFFF A 7FFFFFFF \r\n", 0x7FFFFFFF, 'A', "Acceleration ratio", 0x7FFFFFFF, INT32_MAX},
        {"ABCDEF L 1 \r\n", 0xABCDEF, 'L', "Main LED On/Off", 1, 1},
        {"9 B 10000000 \r\n", 9, 'B', "LED brightness", 0x10000000, 0x10000000},
    };
    for (const auto &c : cases) {
        const ParsedLine parsed = Parse(c.line);
        // An assertion that ends the test, because the fields of a line that did not parse are not
        // worth comparing.
        ASSERT_TRUE(parsed.ok()) << c.line << ": " << FaultText(parsed.fault) << " at " << parsed.offset;
        EXPECT_EQ(parsed.command.address, c.address) << c.line;
        EXPECT_EQ(parsed.command.code, c.code) << c.line;
        EXPECT_EQ(parsed.command.name, c.name) << c.line;
        EXPECT_EQ(parsed.command.value, c.value) << c.line;
        EXPECT_EQ(parsed.command.signedValue(), c.signedValue) << c.line;
    }
}

TEST(WireReader, ReadsBackEveryLineTheToolFormats)
{
    // The values sit on both sides of the points where the digit count or the kind of digit
    // changes: 9 and 10, 15 and 16, 255 and 256, 0x0FFFFFFF and 0x10000000, and the two ends of
    // the signed range. Used for address and value alike, they give 225 lines per command code.
    const int32_t numbers[] = {0, 1, 9, 10, 15, 16, 200, 255, 256, 0x0FFFFFFF, 0x10000000, INT32_MAX, INT32_MIN, -200, -1};
    for (std::size_t row = 0; row < CommandCodes.size(); ++row)
        for (const int32_t address : numbers)
            for (const int32_t value : numbers) {
                // An address is unsigned, so a negative entry stands for its bit pattern: -200 is
                // written as FFFFFF38.
                const std::string line = FormatCommandLine(static_cast<uint32_t>(address), CommandCodes[row], value);
                const ParsedLine parsed = Parse(line);
                ASSERT_TRUE(parsed.ok()) << line << ": " << FaultText(parsed.fault) << " at " << parsed.offset;
                EXPECT_EQ(parsed.command.address, static_cast<uint32_t>(address)) << line;
                EXPECT_EQ(parsed.command.code, CommandCodes[row]) << line;
                // Codes and names are matched by row, so an entry added to one table needs its
                // partner at the same place in the other.
                EXPECT_EQ(parsed.command.name, CommandNames[row]) << line;
                EXPECT_EQ(parsed.command.signedValue(), value) << line;
            }
}

TEST(WireReader, NamesTheFirstFaultAndWhereItIs)
{
    // Offsets count bytes from zero and point at the first byte that breaks the form, or just past
    // the end when something is missing. In "10 B FFFFFFFFF" the value starts at 5 and its ninth
    // digit, at 13, is the one too many. Length goes before all else: 100000 digits are reported
    // as too long, not as a number too large.
    const struct {
        // An owning string, since some lines are put together at run time and one holds a NUL
        // byte, which the s suffix on its literal preserves.
        std::string line;
        LineFault fault;
        std::size_t offset;
    } cases[] = {
        {"10 B C8 \n", LineFault::MissingLineEnd, 8},
        {"10 B C8 \r", LineFault::MissingLineEnd, 8},
        {"10 B C8 ", LineFault::MissingLineEnd, 8},
        {"10 B C8 \r\r\n", LineFault::ExtraBytes, 8},
        {"10 B C8 \n\r", LineFault::ExtraBytes, 8},
        {"10 B C8 \r\n\r\n", LineFault::ExtraBytes, 8},
        {"10 B C8 X \r\n", LineFault::ExtraBytes, 8},
        {"10 B C8\r\n", LineFault::MissingSpace, 7},
        {"10 BC8 \r\n", LineFault::MissingSpace, 4},
        {"10 B\r\n", LineFault::MissingSpace, 4},
        {"10\r\n", LineFault::MissingSpace, 2},
        {"10 X C8 \r\n", LineFault::UnknownCode, 3},
        {"10 b C8 \r\n", LineFault::UnknownCode, 3}, // the tool writes its codes in upper case
        {"10 \0 C8 \r\n"s, LineFault::UnknownCode, 3},
        {"10  C8 \r\n", LineFault::MissingCode, 3},
        {"10 \r\n", LineFault::MissingCode, 3},
        {"\r\n", LineFault::EmptyNumber, 0},
        {"", LineFault::EmptyNumber, 0},
        {" 10 B C8 \r\n", LineFault::EmptyNumber, 0},
        {"10 B  C8 \r\n", LineFault::EmptyNumber, 5},
        {"10 B \r\n", LineFault::EmptyNumber, 5},
        {"10 B c8 \r\n", LineFault::LowerCaseDigit, 5},
        {"1a B C8 \r\n", LineFault::LowerCaseDigit, 1},
        {"10 B CG \r\n", LineFault::BadDigit, 6},
        {"-1 B C8 \r\n", LineFault::BadDigit, 0},
        {"10 B +C8 \r\n", LineFault::BadDigit, 5},
        {"10 B 0xC8 \r\n", LineFault::BadDigit, 6}, // named for its x, not its leading zero
        {"1\t B C8 \r\n", LineFault::BadDigit, 1},
        {"10 B C8\t\r\n", LineFault::BadDigit, 7},
        {"10 B \xC8 \r\n", LineFault::BadDigit, 5},
        {"010 B C8 \r\n", LineFault::LeadingZero, 0},
        {"10 B 00 \r\n", LineFault::LeadingZero, 5},
        {"10 B 0C8 \r\n", LineFault::LeadingZero, 5},
        {"100000000 B C8 \r\n", LineFault::NumberTooLarge, 8},
        {"10 B FFFFFFFFF \r\n", LineFault::NumberTooLarge, 13},
        {"10 B C8 " + std::string(54, ' ') + "\r\n", LineFault::ExtraBytes, 8}, // 64 bytes: still read
        {"10 B C8 " + std::string(55, ' ') + "\r\n", LineFault::TooLong, MaxLineLength},
        {std::string(100000, 'A') + "\r\n", LineFault::TooLong, MaxLineLength},
    };
    for (const auto &c : cases) {
        const ParsedLine parsed = Parse(c.line);
        // Compared as text, so that a failure names both faults in words.
        EXPECT_EQ(FaultText(parsed.fault), FaultText(c.fault)) << '"' << c.line << '"';
        EXPECT_EQ(parsed.offset, c.offset) << '"' << c.line << '"';
    }
}

// Every line one changed, missing or added byte away from a good one: the parser may accept
// it only if the tool writes exactly those bytes for what was read.
TEST(WireReader, AcceptsOnlyLinesTheToolCouldHaveWritten)
{
    for (const std::string good : {"10 B C8 \r\n", "FFFFFFFF M 80000000 \r\n", "0 P 0 \r\n"}) {
        std::vector<std::string> variants;
        // The loop runs one past the last byte, so that bytes are also added after the LF.
        // Replacing and removing need an existing byte, hence the checks on i. For the 8 bytes of
        // "0 P 0 \r\n" this makes 9 * 256 insertions, 8 * 256 replacements and 8 removals.
        for (std::size_t i = 0; i <= good.size(); ++i) {
            // One of the 256 replacements is the byte already there, so the unchanged line is
            // among the variants and at least one must be accepted.
            for (int b = 0; b < 256; ++b) {
                variants.push_back(std::string(good).insert(i, 1, static_cast<char>(b)));
                if (i < good.size()) {
                    variants.push_back(good);
                    variants.back()[i] = static_cast<char>(b);
                }
            }
            if (i < good.size())
                variants.push_back(std::string(good).erase(i, 1));
        }
        int accepted = 0;
        for (const std::string &v : variants) {
            const ParsedLine parsed = Parse(v);
            if (!parsed.ok()) {
                // The offset may equal the size: a line that simply stops has its fault just past
                // its last byte.
                EXPECT_LE(parsed.offset, v.size()) << "the fault lies within the line";
                continue;
            }
            ++accepted;
            const NodeCommand &c = parsed.command;
            // Formatting what was read must give back the same bytes. A parser that took "010 B C8
            // \r\n" would read address 16, write "10 B C8 \r\n", and fail here.
            EXPECT_EQ(FormatCommandLine(c.address, c.code, c.signedValue()), v);
        }
        EXPECT_GT(accepted, 0) << "the unchanged line and changed digits read";
    }
}

// ---- Cutting the stream into lines -----------------------------------------------------

std::vector<LineSplitter::Piece> feedInChunks(LineSplitter &splitter, std::string_view bytes, std::size_t chunk)
{
    // Collects the pieces in the order the splitter hands them on. The chunk size must not be
    // zero, or the loop would not advance; the last chunk is simply shorter when the bytes do not
    // divide evenly.
    std::vector<LineSplitter::Piece> pieces;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        for (auto &piece : splitter.feed(bytes.substr(at, chunk)))
            pieces.push_back(std::move(piece));
        // Checked after every chunk, not only at the end, so that a buffer which grows for a while
        // and is then emptied is noticed too.
        EXPECT_LE(splitter.held(), MaxLineLength);
    }
    return pieces;
}

TEST(LineSplitter, HandsOnEachLineHoweverTheBytesArrive)
{
    const std::string stream = "10 B C8 \r\n0 P 0 \r\n\nFFFFFFFF M 1 \r\n";
    // The lone LF is a line of its own. The splitter cuts at LF and leaves it to the parser to
    // judge what it cut.
    const std::vector<std::string> lines = {"10 B C8 \r\n", "0 P 0 \r\n", "\n", "FFFFFFFF M 1 \r\n"};
    // A chunk of one byte parts every CR from its LF, the middle sizes break lines at changing
    // places, and the last size delivers the whole stream at once.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, stream.size()}) {
        LineSplitter splitter;
        std::vector<std::string> got;
        for (const auto &piece : feedInChunks(splitter, stream, chunk)) {
            EXPECT_EQ(piece.kind, LineSplitter::Kind::Line) << "chunk " << chunk;
            got.push_back(piece.bytes);
        }
        EXPECT_EQ(got, lines) << "chunk " << chunk;
        // The stream ends with LF, so nothing may be left waiting, neither in the buffer nor for
        // finish.
        EXPECT_EQ(splitter.held(), 0u);
        EXPECT_FALSE(splitter.finish().has_value());
    }
}

TEST(LineSplitter, CutsALineWhoseLineEndDoesNotComeWithinTheBound)
{
    // 63 bytes and LF fit; 64 without LF cannot become a line of 64 any more.
    const std::string fits = std::string(MaxLineLength - 1, 'x') + "\n";
    // The 8 bytes of a good command and 56 spaces make exactly 64 bytes. The start looks valid on
    // purpose: the verdict must come from the piece's kind, not from how its text begins.
    const std::string cut = "10 B C8 " + std::string(MaxLineLength - 8, ' ');
    LineSplitter splitter;
    const auto pieces = splitter.feed(fits + cut + "tail of it\n10 B C8 \r\n");
    // Must hold before the pieces are indexed below.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].kind, LineSplitter::Kind::Line);
    EXPECT_EQ(pieces[0].bytes, fits);
    EXPECT_EQ(pieces[1].kind, LineSplitter::Kind::TooLong);
    EXPECT_EQ(pieces[1].bytes, cut);
    EXPECT_EQ(ParsePiece(pieces[1]).fault, LineFault::TooLong) << "however good its start";
    EXPECT_EQ(pieces[2].kind, LineSplitter::Kind::Line);
    EXPECT_EQ(pieces[2].bytes, "10 B C8 \r\n") << "the tail up to LF is dropped, the next line read";
    EXPECT_TRUE(ParsePiece(pieces[2]).ok());
}

TEST(LineSplitter, AFloodWithoutLineEndIsReportedOnceAndHoldsNoMore)
{
    LineSplitter splitter;
    // 1 MiB in 256 chunks. The first chunk already passes the bound and yields the cut piece; the
    // other 255 must yield nothing.
    const auto flood = feedInChunks(splitter, std::string(1 << 20, 'A'), 4096);
    ASSERT_EQ(flood.size(), 1u);
    EXPECT_EQ(flood[0].kind, LineSplitter::Kind::TooLong);
    EXPECT_EQ(flood[0].bytes, std::string(MaxLineLength, 'A'));
    EXPECT_EQ(splitter.held(), 0u) << "the rest is dropped, not kept";

    // The first LF still belongs to the flood, so "AAAA\r\n" is dropped with it and only the line
    // after it comes out.
    const auto after = splitter.feed("AAAA\r\n0 L 1 \r\n");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].bytes, "0 L 1 \r\n");
}

TEST(LineSplitter, TheEndOfTheStreamHandsOverAnUnfinishedLine)
{
    LineSplitter splitter;
    // One line is complete; the 8 bytes after it stay in the splitter until finish is called.
    EXPECT_TRUE(splitter.feed("10 B C8 \r\n10 B C8 ").size() == 1);
    const auto rest = splitter.finish();
    ASSERT_TRUE(rest.has_value());
    EXPECT_EQ(rest->kind, LineSplitter::Kind::Unfinished);
    EXPECT_EQ(rest->bytes, "10 B C8 ");
    EXPECT_EQ(ParsePiece(*rest).fault, LineFault::MissingLineEnd);
    EXPECT_FALSE(splitter.finish().has_value()) << "handed over once";

    // A line being dropped was reported when it was cut; after the end a new stream starts.
    splitter.feed(std::string(200, 'A'));
    // The feed above has already returned the cut piece, so finish has nothing to add. It must
    // still end the dropping, or the next good line would be swallowed as the tail of the old one.
    EXPECT_FALSE(splitter.finish().has_value());
    const auto next = splitter.feed("0 P 0 \r\n");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].bytes, "0 P 0 \r\n");
}

// ---- The program -----------------------------------------------------------------------

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    // The condition is tested before the deadline, so a timeout of zero still gives it one try,
    // and a change during the last sleep still counts. The steady clock keeps the wait independent
    // of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The real simulator as a child process, in the words of these tests.
class SimProcess : public ChildProcess
{
public:
    explicit SimProcess(const std::vector<std::string> &args) : ChildProcess(ORVANE_NODE_SIM_PATH, args) {}

    // The next line of output without its LF, or nothing when none comes in time.
    std::optional<std::string> line(int timeoutMs = 5000) { return outLine(timeoutMs); }

    // All it has said on stderr so far.
    std::string errors() { return err(); }

    // Sends the signal and waits up to five seconds for the end. The tests expect 0 for an orderly
    // stop; exitStatus gives -1 for a process that is still running.
    int stop(int signo = SIGTERM)
    {
        signal(signo);
        return exitStatus(5000);
    }
};

// The port end a tool opens at the simulator's slave.
class ToolEnd
{
public:
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    // O_CLOEXEC keeps the descriptor out of programs started later: a copy held there would leave
    // the slave open after close, and the simulator would not see the hang-up.
    explicit ToolEnd(const std::string &path) : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        // A constructor that throws has no destructor run after it, which is fine here because
        // there is no descriptor to release.
        if (m_fd < 0)
            throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    }
    ~ToolEnd() { close(); }
    // Two copies would own the same descriptor and close it twice.
    ToolEnd(const ToolEnd &) = delete;
    ToolEnd &operator=(const ToolEnd &) = delete;

    int fd() const { return m_fd; }

    void write(std::string_view bytes) { WriteAll(m_fd, bytes); }

    // What arrives until `count` bytes have come or `timeoutMs` has passed.
    std::string read(std::size_t count, int timeoutMs)
    {
        return ReadWithin(m_fd, count, timeoutMs);
    }

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Marks the descriptor as gone, so that the destructor after an explicit close does
        // nothing instead of closing a number that may since belong to another file.
        m_fd = -1;
    }

private:
    int m_fd;
};

bool exists(const std::string &path)
{
    struct stat s;
    // lstat looks at the link itself. Once the simulator has ended, its pseudo-terminal is gone,
    // and stat would report a link left behind as absent because its target is.
    return ::lstat(path.c_str(), &s) == 0;
}

std::string linkTarget(const std::string &path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    // readlink writes no terminating NUL, so the string is built from the returned length. An
    // error gives an empty string, which matches no real path.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// A number a process's file under /proc gives after "name:", or -1.
long procNumber(pid_t pid, const std::string &file, const std::string &name)
{
    // If the process is gone or the file may not be read, the first getline fails and the result
    // is -1.
    std::ifstream lines("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(name + ":"))
            return std::stol(line.substr(name.size() + 1));
    return -1;
}

// The bytes a process has read so far.
long bytesRead(pid_t pid)
{
    // rchar counts what all the process's read calls have returned, files included, not just bytes
    // from the port. It is therefore only useful as a difference from an earlier reading.
    return procNumber(pid, "io", "rchar");
}

// Peak resident memory of a process in kB.
long peakMemoryKb(pid_t pid)
{
    // VmHWM is a high-water mark that does not fall when memory is given back, so the difference
    // of two readings shows even a short-lived growth.
    return procNumber(pid, "status", "VmHWM");
}

TEST(NodeSim, PrintsTheSlavePathThenEachLineItReceives)
{
    SimProcess sim({});
    // Without a device argument the simulator makes its own pseudo-terminal and names the slave on
    // its first output line; nothing can be opened before that line has come.
    const auto path = sim.line();
    ASSERT_TRUE(path.has_value()) << sim.errors();
    ASSERT_TRUE(path->starts_with("/dev/pts/")) << *path;
    ToolEnd tool(*path);

    // Written as the tool writes: nothing between it and the node may turn LF into CR LF.
    tool.write("10 B C8 \r\nFFFFFFFF M FFFFFFFF \r\n10 b C8 \r\n");
    EXPECT_EQ(sim.line(), "node 10: LED brightness (B) = 200 (0xC8)");
    EXPECT_EQ(sim.line(), "node FFFFFFFF: Position in microsteps (M) = -1 (0xFFFFFFFF)");
    // A rejected line is shown byte by byte in hexadecimal, line end included, so that control
    // characters can be read: 62 at offset 3 is the lower-case b.
    EXPECT_EQ(sim.line(), "rejected: 31 30 20 62 20 43 38 20 0D 0A (unknown command code at offset 3)");

    // The line's second half is written only once the simulator has read the first.
    const long readBefore = bytesRead(sim.pid());
    tool.write("0 P ");
    ASSERT_TRUE(waitFor([&] { return bytesRead(sim.pid()) >= readBefore + 4; }, 5000));
    tool.write("80000000 \r\n");
    EXPECT_EQ(sim.line(), "node 0: Parameter (P) = -2147483648 (0x80000000)") << "one line in two writes";

    EXPECT_EQ(sim.stop(), 0) << sim.errors();
}

TEST(NodeSim, RepliesToGoodCommandsOnly)
{
    // The backslashes reach the simulator as typed text; it turns them into CR and LF itself,
    // which is why four bytes are expected back.
    SimProcess sim({"--reply", "OK\\r\\n"});
    const auto path = sim.line();
    ASSERT_TRUE(path.has_value()) << sim.errors();
    ToolEnd tool(*path);

    tool.write("10 B c8 \r\n");
    EXPECT_EQ(sim.line(), "rejected: 31 30 20 42 20 63 38 20 0D 0A (lower-case digit at offset 5)");
    // Asked only after the rejection has been printed, so the line has been dealt with and the 200
    // ms are spent waiting for a reply that must not come.
    EXPECT_EQ(tool.read(1, 200), "") << "no reply to a bad line";

    tool.write("10 B C8 \r\n");
    EXPECT_EQ(sim.line(), "node 10: LED brightness (B) = 200 (0xC8)");
    EXPECT_EQ(tool.read(4, 2000), "OK\r\n");
    // With ECHO on, the terminal would send the reply back to the simulator, which would then
    // report it as a rejected line.
    EXPECT_EQ(sim.line(200), std::nullopt) << "the reply does not come back to the node as input";

    EXPECT_EQ(sim.stop(), 0) << sim.errors();
}

TEST(NodeSim, SetsTheLineOfItsPseudoTerminal)
{
    SimProcess sim({"--baud", "19200", "--stop-bits", "2"});
    const auto path = sim.line();
    ASSERT_TRUE(path.has_value()) << sim.errors();
    ToolEnd tool(*path);
    termios t{};
    // The tool's end and the simulator share one terminal, so what the simulator set can be read
    // back here without the tool having set anything.
    ASSERT_EQ(::tcgetattr(tool.fd(), &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B19200));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG)) << "raw: no line editing, no echo";
    EXPECT_FALSE(t.c_oflag & OPOST) << "raw: bytes leave as written";
    // ICRNL would turn the CR of each line end into LF, and IXON would take the XON and XOFF bytes
    // out of the stream as flow control.
    EXPECT_FALSE(t.c_iflag & (ICRNL | IXON)) << "raw: bytes arrive as written";
    EXPECT_EQ(sim.stop(), 0) << sim.errors();

    // Parity and data bits are not kept by a pseudo-terminal: said, with the line read back
    // (a rate the kernel has no code for included), and no reason to stop.
    const struct {
        // Rate and stop bits are kept, while size and parity fall back to 8N: 7M2 asked for comes
        // back as 8N2.
        std::vector<std::string> args;
        const char *runs;
    } dropped[] = {
        {{"--parity", "even"}, "it runs 9600 8N1, not 9600 8E1"},
        {{"--baud", "250000", "--parity", "odd"}, "it runs 250000 8N1, not 250000 8O1"},
        {{"--data-bits", "7", "--parity", "mark", "--stop-bits", "2"}, "it runs 9600 8N2, not 9600 7M2"},
    };
    for (const auto &c : dropped) {
        SimProcess shaped(c.args);
        ASSERT_TRUE(shaped.line().has_value()) << shaped.errors();
        const std::string said = "a pseudo-terminal carries 8-bit bytes without parity: "s + c.runs;
        // Looked up without waiting, so the test relies on the notice being out by the time the
        // path line is read.
        EXPECT_NE(shaped.errors().find(said), std::string::npos) << shaped.errors();
        EXPECT_EQ(shaped.stop(), 0) << shaped.errors();
    }
}

TEST(NodeSim, EndsWhenTheToolClosesThePortItSentTo)
{
    SimProcess sim({});
    const auto path = sim.line();
    ASSERT_TRUE(path.has_value()) << sim.errors();

    // Before anything is sent the slave may be opened and closed as often as the tool likes.
    ToolEnd(*path).close();
    // -1 after 300 ms means that the simulator is still running.
    EXPECT_EQ(sim.exitStatus(300), -1) << sim.errors();

    {
        ToolEnd tool(*path);
        tool.write("10 L 1 \r\n");
        // The report is awaited inside the block, so the command has arrived before the block's
        // end closes the port and sets off the exit.
        EXPECT_EQ(sim.line(), "node 10: Main LED On/Off (L) = 1 (0x1)");
    }
    EXPECT_EQ(sim.exitStatus(5000), 0) << sim.errors();
    EXPECT_NE(sim.errors().find("the other end closed the port"), std::string::npos) << sim.errors();
}

// A linked node is opened by its name again and again, as a user does with the tool.
TEST(NodeSim, KeepOpenAndLinkOutliveTheToolsClose)
{
    // Both options must survive a close. With --link the tool opens the link's name, otherwise the
    // path that was printed.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "--link" : "--keep-open");
        TempFolder dir;
        const std::string link = dir.path() + "/node";
        SimProcess sim(linked ? std::vector<std::string>{"--link", link} : std::vector<std::string>{"--keep-open"});
        const auto path = sim.line();
        ASSERT_TRUE(path.has_value()) << sim.errors();
        if (linked)
            EXPECT_EQ(linkTarget(link), *path);
        // Each pass opens the port afresh and closes it at its end, so the second report can only
        // come from a simulator that outlived the first close.
        for (const char *line : {"1 P 2 \r\n", "3 P 4 \r\n"}) {
            ToolEnd tool(linked ? link : *path);
            tool.write(line);
            EXPECT_TRUE(sim.line().has_value()) << line;
        }
        EXPECT_EQ(sim.exitStatus(300), -1) << sim.errors();
        EXPECT_EQ(sim.stop(), 0) << sim.errors();
        // After --link this shows that the simulator took its link away; after --keep-open no link
        // was made in the first place.
        EXPECT_FALSE(exists(link));
    }
}

TEST(NodeSim, EndsCleanlyOnAStopSignal)
{
    for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signo));
        TempFolder dir;
        const std::string link = dir.path() + "/node";
        SimProcess sim({"--link", link});
        const auto path = sim.line();
        ASSERT_TRUE(path.has_value()) << sim.errors();
        ToolEnd tool(*path);
        tool.write("10 B C8 \r\n10 B C8 "); // the last line unfinished

        // What was sent before the signal is reported, unfinished or not.
        EXPECT_EQ(sim.stop(signo), 0) << sim.errors();
        EXPECT_EQ(sim.line(), "node 10: LED brightness (B) = 200 (0xC8)");
        EXPECT_EQ(sim.line(), "rejected: 31 30 20 42 20 43 38 20 (CR LF missing at offset 8)");
        // Only the common prefix is looked for, so the same check serves all three signals.
        EXPECT_NE(sim.errors().find("stopped by SIG"), std::string::npos) << sim.errors();
        EXPECT_FALSE(exists(link));
    }
}

TEST(NodeSim, StaysBoundedAndInStepWhateverArrives)
{
    SimProcess sim({});
    const auto path = sim.line();
    ASSERT_TRUE(path.has_value()) << sim.errors();
    ToolEnd tool(*path);
    // One command goes through first, so that the memory needed for starting up and reporting is
    // already part of the baseline.
    tool.write("0 P 0 \r\n");
    ASSERT_TRUE(sim.line().has_value());
    const long before = peakMemoryKb(sim.pid());

    const std::string block(64 * 1024, 'A');
    // 128 blocks of 64 KiB make 8 MiB. A simulator that kept the line would grow by about 8192 kB,
    // far over the 1024 kB allowed below.
    for (int i = 0; i < 128; ++i) // 8 MiB without LF
        tool.write(block);
    // The CR LF ends the flood, so the command after it starts on a fresh line. The flood as a
    // whole may give one report only, or the next line read would not be the acceleration.
    tool.write("\r\n10 A 3E8 \r\n");
    const auto cut = sim.line();
    ASSERT_TRUE(cut.has_value());
    EXPECT_TRUE(cut->starts_with("rejected: 41 41 41")) << *cut;
    EXPECT_NE(cut->find("line too long"), std::string::npos) << *cut;
    EXPECT_EQ(sim.line(), "node 10: Acceleration ratio (A) = 1000 (0x3E8)") << "in step again after the flood";
    EXPECT_LT(peakMemoryKb(sim.pid()) - before, 1024) << "kB more at its peak after an 8 MiB line";

    // Bytes of every value, with the odd LF: a report for each piece, then in step again.
    std::mt19937 random(7);
    std::string noise(16 * 1024, '\0');
    for (char &c : noise)
        c = static_cast<char>(random());
    // The LF closes whatever line the noise ends in; without it the command would be taken as part
    // of that line.
    tool.write(noise + "\n10 I 0 \r\n");
    std::optional<std::string> line;
    int reports = 0;
    // The number of reports depends on where LF falls in the noise, so they are counted, not
    // compared. The loop ends at the known last line, or with an empty result when five seconds
    // pass without output, and the check below then fails.
    while ((line = sim.line()) && *line != "node 10: Initialize motor (I) = 0 (0x0)")
        ++reports;
    EXPECT_TRUE(line.has_value()) << "after " << reports << " reports: " << sim.errors();
    EXPECT_EQ(sim.exitStatus(0), -1) << "still running";
    EXPECT_EQ(sim.stop(), 0) << sim.errors();
}

TEST(NodeSim, ListensOnADeviceGivenByPath)
{
    // Declared before the simulator, so it is destroyed after it and the device stays in place for
    // as long as the process runs.
    PtyPair pty; // the test is the tool at the master; the simulator opens the slave
    SimProcess sim({"--reply", "ack\\n", pty.slavePath()});
    // Given a device, the simulator announces itself on stderr, and its output holds reports only.
    // Waiting for that notice keeps the command from being sent before the simulator is listening.
    ASSERT_TRUE(waitFor([&] { return sim.errors().find("node on") != std::string::npos; }, 5000)) << sim.errors();

    pty.write("10 A 3E8 \r\n");
    EXPECT_EQ(sim.line(), "node 10: Acceleration ratio (A) = 1000 (0x3E8)") << "the first output line";
    EXPECT_EQ(pty.read(4), "ack\n");
    EXPECT_EQ(sim.stop(), 0) << sim.errors();
}

TEST(NodeSim, RefusesWhatItCannotDo)
{
    PtyPair pty;
    TempFolder dir;
    // A file already in the link's place must make the start fail, not be replaced.
    const std::string taken = dir.path() + "/taken";
    std::ofstream(taken) << "a file";
    // Status 2 stands for a command line that makes no sense, 1 for a device or file that does not
    // play along. A given device that drops the parity is refused, whereas on its own
    // pseudo-terminal the simulator only says so and carries on.
    const struct {
        std::vector<std::string> args;
        int status;
        const char *said;
    } cases[] = {
        {{"--baud", "fast"}, 2, "--baud fast"},
        {{"--baud=0"}, 2, "--baud 0"},
        {{"--data-bits", "9"}, 2, "--data-bits 9"},
        {{"--parity", "sometimes"}, 2, "--parity sometimes"},
        {{"--stop-bits", "1.5"}, 2, "no 1.5 stop bits"},
        {{"--reply", "\\q"}, 2, "--reply \\q"},
        {{"--reply", "AB\\x4"}, 2, "--reply AB\\x4"},
        {{"--frobnicate"}, 2, "unknown option '--frobnicate'"},
        {{"--baud"}, 2, "--baud needs a value"},
        {{"/dev/null", "/dev/zero"}, 2, "only one device"},
        {{"--link", "x", "/dev/null"}, 2, "--link is for the pseudo-terminal"},
        {{"/nonexistent/tty"}, 1, "/nonexistent/tty: No such file or directory"},
        {{"/dev/null"}, 1, "/dev/null: Inappropriate ioctl for device"},
        {{"null"}, 1, "null: Inappropriate ioctl for device"}, // a bare name is under /dev/
        {{"--parity", "even", pty.slavePath()}, 1, "did not keep 9600 8E1: it runs 9600 8N1"},
        {{"--link", taken}, 1, "File exists"},
    };
    for (const auto &c : cases) {
        SimProcess sim(c.args);
        EXPECT_EQ(sim.exitStatus(5000), c.status) << c.args[0];
        EXPECT_NE(sim.errors().find(c.said), std::string::npos) << sim.errors();
        // Complaints go to stderr alone, so a program reading the output for a path or reports
        // does not mistake one for them.
        EXPECT_EQ(sim.line(0), std::nullopt) << c.args[0];
    }

    SimProcess help({"--help"});
    EXPECT_EQ(help.exitStatus(5000), 0);
    EXPECT_EQ(help.line(), "Usage: orvane-node-sim [OPTION]... [DEVICE]");
}

// Upper-case hexadecimal digits, as the simulator names a value.
std::string hexOf(uint32_t value)
{
    // 32 bits take at most 8 digits and the NUL, so 16 bytes are ample. Zero gives "0", and there
    // are no leading zeros.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", value);
    return digits;
}

// The tool's own port layer at the simulator: every command goes through, the reply comes
// back without closing the port, and closing the port ends the simulator.
TEST(NodeSim, TakesWhatTheToolsPortSends)
{
    SimProcess sim({"--reply", "OK\\r\\n"});
    const auto path = sim.line();
    ASSERT_TRUE(path.has_value()) << sim.errors();

    PosixComPort port;
    TComSettings settings;
    settings.Port = *path;
    settings.BaudRate = br9600;
    ApplyFlowControl(fcNone, settings.FlowControl);
    port.SetSettings(settings);
    port.Open();
    // Declared before the subscription whose handler appends to it, so it outlives the handler.
    std::string replies;
    const auto receiving = port.BytesReceived.Subscribe([&](std::string_view bytes) { replies += bytes; });

    for (std::size_t row = 0; row < CommandCodes.size(); ++row) {
        // The row is made signed before it is negated, since negating a size_t would wrap. The
        // values run 0, -1, -2 and so on, and from the second on they use all eight digits: -1 is
        // FFFFFFFF.
        const int32_t value = -static_cast<int32_t>(row);
        port.WriteCommandLine(FormatCommandLine(DefaultNodeAddress, CommandCodes[row], value));
        // Each report is awaited before the next command is sent, so a lost or altered line is
        // pinned to its command.
        EXPECT_EQ(sim.line(), "node 10: " + std::string(CommandNames[row]) + " (" + CommandCodes[row] + ") = "
                                  + std::to_string(value) + " (0x" + hexOf(uint32_t(value))
                                  + ")");
    }
    int lost = 0;
    const auto losses = port.ConnectionLost.Subscribe([&](const EComPort &) { ++lost; });
    // Replies reach the handler while the port's events are being run. Six commands at four bytes
    // each, "OK\r\n", make the 24 bytes waited for, with three seconds as the limit.
    EXPECT_TRUE(RunPortEvents(port, 3000, [&] { return replies.size() >= 24; }));
    std::string sixReplies;
    for (int i = 0; i < 6; ++i)
        sixReplies += "OK\r\n";
    // An exact comparison, so a CR or LF changed on the way back or a reply too many among those
    // received fails.
    EXPECT_EQ(replies, sixReplies);
    EXPECT_TRUE(port.Connected()) << "replies are read and dropped";
    EXPECT_EQ(lost, 0);

    // The simulator was started without --keep-open and has received commands, so this close must
    // end it, and with status 0.
    port.Close();
    EXPECT_EQ(sim.exitStatus(5000), 0) << sim.errors();
}

} // namespace
