#pragma once

#include "LineSettings.h"

#include <chrono>
#include <cstddef>
#include <string>

// The kernel's serial calls, one function each. Every function returns 0 or the errno it
// met; they raise nothing and know nothing of any event loop.
namespace Termios {

using LineSettings::KernelTermios;

// A name without a slash names a device under /dev/; a path is taken as given.
std::string DevicePath(const std::string &portName);

// How the device was before this process opened it, put back when it closes: a terminal
// line (/dev/tty, the console) is left as the user had it, and the tty's exclusive flag,
// which outlives the descriptor while anyone else holds the tty, is released.
struct DeviceBefore {
    KernelTermios line{};
    bool wasExclusive = false;
};

// Opens the device for this process alone (TIOCEXCL and a non-blocking flock): non-blocking,
// no controlling terminal, closed on exec. Until it is closed, a signal that ends the
// process puts it back as it was (FatalSignals). A second opener gets EBUSY; a file that is no
// terminal, ENOTTY; a pseudo-terminal master (/dev/ptmx makes a new one, with no one at the
// far end), ENXIO.
int Open(const std::string &portName, int &fd, DeviceBefore &before);

// The device open at fd, the same whatever path reached it (a /dev/serial/by-id link and the
// ttyUSB name it leads to are one device): its device number, which a chmod or chown does
// not touch. A pseudo-terminal's number is taken over by a new one once it is gone; the
// marks tell the two apart by their times (CutLineFiles). Empty when the system does not say.
std::string Identity(int fd);

int GetLine(int fd, KernelTermios &t);

// Sets the line and reads it back: EINVAL when the driver dropped part of it.
int SetLine(int fd, const KernelTermios &t);

// DTR and RTS as asked; devices without modem lines (pseudo-terminals) are not an error.
int SetModemLines(int fd, bool dtr, bool rts);

// Reads the modem status lines; devices without them read as none.
int ReadModemLines(int fd, int &lines);

// Hands bytes to the driver until all are taken or the deadline passes (handed counts
// them); a deadline passing is no error. From the first byte taken the device holds a line
// in flight (FatalSignals) until LineWentWhole.
int Write(int fd, const char *data, std::size_t size, std::chrono::steady_clock::time_point deadline,
          std::size_t &handed);
void LineWentWhole(int fd);

// Reads what has arrived, up to 64 KiB a call. hungUp is set when the other end is gone
// (a pulled adapter, a closed pseudo-terminal master).
int ReadAvailable(int fd, std::string &into, bool &hungUp);

// Discards what has arrived unread.
int DiscardInput(int fd);

// Puts the line and the exclusive flag back as they were, then closes; errors are of no use
// by then (the device may be gone).
void Close(int fd, const DeviceBefore &before);

} // namespace Termios
