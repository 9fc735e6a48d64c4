/*
 * Opens the simulator's serial line and applies the options to it through SerialDevice and
 * BuildTermios. The options become a TComSettings, which is built into the termios just read from
 * the descriptor and then written back. When that write reports EINVAL, the line is read again so
 * the message or note can tell what it runs.
 */
#include "DeviceLine.h"

#include "LineSettings.h"
#include "SerialDevice.h"
#include "SettingsRecord.h"

using namespace LineSettings;

#include <QFile>

#include <termios.h> // the flag values are the kernel's, the same as in struct termios2

#include <cerrno>
#include <cstring>

namespace {

TComSettings settingsOf(const SimOptions &o)
{
    // Indexed by the option's parity value, so the order must match that enum's.
    static constexpr TParityBits parities[] = {prNone, prOdd, prEven, prMark, prSpace};
    TComSettings s;
    s.BaudRate = brCustom;
    s.CustomBaudRate = o.baud;
    // Relies on consecutive TDataBits values: 7 data bits give dbFive + 2.
    s.DataBits = static_cast<TDataBits>(dbFive + (o.dataBits - 5));
    s.StopBits = o.stopBits == 2 ? sbTwo : sbOne;
    s.Parity.Bits = parities[static_cast<int>(o.parity)];
    Settings::ApplyFlowControl(fcNone, s.FlowControl);
    return s;
}

// "9600 8N1" for what the kernel holds.
std::string keptLineText(const KernelTermios &t)
{
    // CS8 has no case below and keeps this 8.
    int dataBits = 8;
    switch (t.c_cflag & CSIZE) {
    case CS5:
        dataBits = 5;
        break;
    case CS6:
        dataBits = 6;
        break;
    case CS7:
        dataBits = 7;
        break;
    }
    char parity = 'N';
    if (t.c_cflag & PARENB) {
        // With CMSPAR the parity bit is constant, and PARODD picks mark over space instead of odd
        // over even.
        if (t.c_cflag & CMSPAR)
            parity = t.c_cflag & PARODD ? 'M' : 'S';
        else
            parity = t.c_cflag & PARODD ? 'O' : 'E';
    }
    return std::to_string(LineSpeed(t)) + ' ' + std::to_string(dataBits) + parity + (t.c_cflag & CSTOPB ? '2' : '1');
}

std::string errorText(int err)
{
    return std::strerror(err);
}

} // namespace

int OpenDevice(const std::string &path, int &fd)
{
    return SerialDevice::Open(QFile::decodeName(QByteArray::fromStdString(path)), fd);
}

std::string SetUpLine(int fd, const SimOptions &o, bool pseudoTerminal, std::string &note)
{
    note.clear();
    KernelTermios line{};
    if (const int err = SerialDevice::GetLine(fd, line))
        return "cannot read the line settings: " + errorText(err);
    if (BuildTermios(settingsOf(o), line) != 0)
        return "Linux cannot set up a " + LineText(o) + " line";
    const int err = SerialDevice::SetLine(fd, line);
    if (err == 0)
        return {};
    KernelTermios kept{};
    // Any error but EINVAL, or a failed second read, ends here with the text of the first error.
    if (err != EINVAL || SerialDevice::GetLine(fd, kept) != 0)
        return "cannot set the line to " + LineText(o) + ": " + errorText(err);
    if (!pseudoTerminal)
        return "the device did not keep " + LineText(o) + ": it runs " + keptLineText(kept);
    note = "a pseudo-terminal carries 8-bit bytes without parity: it runs " + keptLineText(kept) + ", not "
           + LineText(o);
    return {};
}
