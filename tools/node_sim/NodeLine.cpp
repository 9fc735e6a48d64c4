#include "NodeLine.h"

#include <asm/termbits.h> // termios2: any rate, not only the ones the C library names
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace NodeSim {

namespace {

struct NamedRate {
    uint32_t bitsPerSecond;
    tcflag_t code;
};

// The rates the kernel has a code for; any other is given as the number itself (BOTHER).
constexpr NamedRate NamedRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

constexpr tcflag_t DataBitsFlags[] = {CS5, CS6, CS7, CS8};

std::string errnoText()
{
    return std::strerror(errno);
}

void setRate(termios2 &t, uint32_t bitsPerSecond)
{
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT)); // no input code: input runs at the output rate
    tcflag_t code = BOTHER;
    for (const NamedRate &rate : NamedRates)
        if (rate.bitsPerSecond == bitsPerSecond)
            code = rate.code;
    t.c_cflag |= code;
    t.c_ispeed = t.c_ospeed = bitsPerSecond;
}

uint32_t rateOf(const termios2 &t)
{
    const tcflag_t code = t.c_cflag & CBAUD;
    if (code == BOTHER)
        return t.c_ospeed;
    for (const NamedRate &rate : NamedRates)
        if (rate.code == code)
            return rate.bitsPerSecond;
    return 0;
}

// What cfmakeraw does, and no flow control of either kind: the node takes every byte as it
// comes and sends its reply as it is.
void makeRaw(termios2 &t)
{
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

void setShape(termios2 &t, const SimOptions &o)
{
    t.c_cflag &= ~CSIZE;
    t.c_cflag |= DataBitsFlags[o.dataBits - 5];
    switch (o.parity) {
    case Parity::None:
        break;
    case Parity::Odd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case Parity::Even:
        t.c_cflag |= PARENB;
        break;
    case Parity::Mark:
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case Parity::Space:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    }
    if (o.stopBits == 2)
        t.c_cflag |= CSTOPB;
    setRate(t, static_cast<uint32_t>(o.baud));
}

// The line the settings describe, in the options' terms, for comparing and telling.
SimOptions shapeOf(const termios2 &t, SimOptions o)
{
    switch (t.c_cflag & CSIZE) {
    case CS5:
        o.dataBits = 5;
        break;
    case CS6:
        o.dataBits = 6;
        break;
    case CS7:
        o.dataBits = 7;
        break;
    default:
        o.dataBits = 8;
    }
    const bool odd = t.c_cflag & PARODD;
    if (!(t.c_cflag & PARENB))
        o.parity = Parity::None;
    else if (t.c_cflag & CMSPAR)
        o.parity = odd ? Parity::Mark : Parity::Space;
    else
        o.parity = odd ? Parity::Odd : Parity::Even;
    o.stopBits = t.c_cflag & CSTOPB ? 2 : 1;
    o.baud = static_cast<int32_t>(rateOf(t));
    return o;
}

// A UART may round a rate a little; more than that, or any other change, is another line.
bool sameLine(const SimOptions &asked, const SimOptions &runs)
{
    return asked.dataBits == runs.dataBits && asked.parity == runs.parity && asked.stopBits == runs.stopBits
           && std::abs(double(runs.baud) - double(asked.baud)) <= double(asked.baud) * 0.02;
}

bool isDanglingLink(const std::string &path)
{
    struct stat s;
    return ::lstat(path.c_str(), &s) == 0 && S_ISLNK(s.st_mode) && ::stat(path.c_str(), &s) != 0 && errno == ENOENT;
}

std::string linkTarget(const std::string &path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

int OpenPseudoTerminal(PseudoTerminal &pty)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return errno;
    pty.master.reset(master);
    char name[128];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0)
        return errno;
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0)
        return errno;
    pty.slave.reset(slave);
    pty.slavePath = name;
    if (::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0)
        return errno;
    return 0;
}

int OpenDevice(const std::string &path, UniqueFd &device)
{
    // As in the tool's port setting, a bare name such as ttyUSB1 is a device under /dev/.
    const std::string fullPath = path.find('/') == std::string::npos ? "/dev/" + path : path;
    UniqueFd fd(::open(fullPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return errno;
    termios2 probe;
    if (::ioctl(fd.get(), TCGETS2, &probe) < 0)
        return errno == EINVAL ? ENOTTY : errno;
    // flock also stops root, whom TIOCEXCL lets through; both go with the descriptor.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) < 0)
        return errno == EWOULDBLOCK ? EBUSY : errno;
    if (::ioctl(fd.get(), TIOCEXCL) < 0)
        return errno;
    device = std::move(fd);
    return 0;
}

std::string SetUpLine(int fd, const SimOptions &o, bool pseudoTerminal, std::string &note)
{
    note.clear();
    termios2 line{};
    if (::ioctl(fd, TCGETS2, &line) < 0)
        return "cannot read the line settings: " + errnoText();
    makeRaw(line);
    setShape(line, o);
    if (::ioctl(fd, TCSETS2, &line) < 0)
        return "cannot set the line to " + LineText(o) + ": " + errnoText();

    // Drivers drop what they cannot do without saying so: only reading back tells.
    termios2 kept{};
    if (::ioctl(fd, TCGETS2, &kept) < 0)
        return "cannot read the line settings: " + errnoText();
    const SimOptions runs = shapeOf(kept, o);
    if (sameLine(o, runs))
        return {};
    if (!pseudoTerminal)
        return "the device did not keep " + LineText(o) + ": it runs " + LineText(runs);
    note = "a pseudo-terminal carries 8-bit bytes without parity: it runs " + LineText(runs) + ", not " + LineText(o);
    return {};
}

SlaveLink::~SlaveLink()
{
    if (!m_path.empty() && linkTarget(m_path) == m_target)
        ::unlink(m_path.c_str());
}

int SlaveLink::create(const std::string &path, const std::string &target)
{
    if (isDanglingLink(path))
        ::unlink(path.c_str());
    if (::symlink(target.c_str(), path.c_str()) != 0)
        return errno;
    m_path = path;
    m_target = target;
    return 0;
}

} // namespace NodeSim
