#pragma once

#include "LineSettings.h"

#include <QByteArray>
#include <QString>

// The kernel's serial calls, one function each. Every function returns 0 or the errno it
// met; they raise nothing and know nothing of Qt's event loop.
namespace SerialDevice {

using LineSettings::KernelTermios;

// A name without a slash names a device under /dev/; a path is taken as given.
QString DevicePath(const QString &portName);

// Opens the device for this process alone (TIOCEXCL and a non-blocking flock, both gone
// with the descriptor): non-blocking, no controlling terminal, closed on exec. A second
// opener gets EBUSY; a file that is no terminal, ENOTTY.
int Open(const QString &portName, int &fd);

int GetLine(int fd, KernelTermios &t);

// Sets the line and reads it back: EINVAL when the driver dropped part of it.
int SetLine(int fd, const KernelTermios &t);

// DTR and RTS as asked; devices without modem lines (pseudo-terminals) are not an error.
int SetModemLines(int fd, bool dtr, bool rts);

// Reads the modem status lines; devices without them read as none.
int ReadModemLines(int fd, int &lines);

// Writes all bytes and waits until the driver has sent them, until timeoutMs has passed;
// written says how many went out. A timeout is no error: written is then short.
int Write(int fd, const char *data, qsizetype size, int timeoutMs, qsizetype &written);

// Reads what has arrived, up to 64 KiB a call. hungUp is set when the other end is gone
// (a pulled adapter, a closed pseudo-terminal master).
int ReadAvailable(int fd, QByteArray &into, bool &hungUp);

// Waits until the output queue has gone out or timeoutMs has passed, then discards the
// unread input and what output is still queued.
int DrainAndFlush(int fd, int timeoutMs);

void Close(int fd);

} // namespace SerialDevice
