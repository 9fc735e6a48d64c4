#pragma once

#include "DriverQueue.h"
#include "LineSettings.h"

#include <QByteArray>
#include <QString>

#include <string>

// The kernel's serial calls, one function each. Every function returns 0 or the errno it
// met; they raise nothing and know nothing of Qt's event loop.
namespace SerialDevice {

using LineSettings::KernelTermios;

// A name without a slash names a device under /dev/; a path is taken as given.
QString DevicePath(const QString &portName);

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
int Open(const QString &portName, int &fd, DeviceBefore &before);

// The device open at fd, the same whatever path reached it (a /dev/serial/by-id link and the
// ttyUSB name it leads to are one device): its device number, and for a pseudo-terminal,
// whose number a new one takes over once it is gone, also when it was made. Empty when the
// system does not say.
std::string Identity(int fd);

int GetLine(int fd, KernelTermios &t);

// Sets the line and reads it back: EINVAL when the driver dropped part of it.
int SetLine(int fd, const KernelTermios &t);

// DTR and RTS as asked; devices without modem lines (pseudo-terminals) are not an error.
int SetModemLines(int fd, bool dtr, bool rts);

// Reads the modem status lines; devices without them read as none.
int ReadModemLines(int fd, int &lines);

struct WriteOutcome {
    qsizetype handed = 0; // taken by the driver: some of them may have reached the line
    qsizetype sent = 0;   // known to have left the driver
};

// Writes all bytes and waits until the driver has sent them, until timeoutMs has passed.
// A timeout is no error: sent is then short, and what was still queued has been discarded,
// so a line reported as not sent cannot go out later.
int Write(int fd, const char *data, qsizetype size, int timeoutMs, DriverQueue &queue, WriteOutcome &outcome);

// Reads what has arrived, up to 64 KiB a call. hungUp is set when the other end is gone
// (a pulled adapter, a closed pseudo-terminal master).
int ReadAvailable(int fd, QByteArray &into, bool &hungUp);

// Waits until the output queue has gone out or timeoutMs has passed, then discards what is
// still queued and what has arrived unread.
int DrainAndFlush(int fd, int timeoutMs, DriverQueue &queue);

// Puts the line and the exclusive flag back as they were, then closes; errors are of no use
// by then (the device may be gone).
void Close(int fd, const DeviceBefore &before);

} // namespace SerialDevice
