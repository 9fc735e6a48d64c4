#pragma once

#include "LineSettings.h"

#include <string>

// A signal that ends the program (SIGQUIT, SIGUSR1, SIGPIPE sent by another process,
// SIGSEGV, ...) leaves each device the program holds as it found it: its line and its
// exclusive flag are put back before the signal takes its course, so another program, or
// a user who is not root, can open it again at once. A line the signal cut short is
// thrown away from the driver's queue and the device is marked as holding a cut line, as
// a write timeout marks it. The handler makes only async-signal-safe calls (ioctl, mkdir,
// lstat, open, write, futimens, close, sigaction, raise) on what was prepared when the device was opened.
//
// A SIGPIPE the program brought on itself, by writing to a pipe no one reads, does not end
// it: that write fails with EPIPE instead, for the program to report.
namespace FatalSignals {

// Catches every signal whose default is to end the process, where the default still holds
// (an ignored signal stays ignored). A program's own handling of some of them (an orderly
// stop on SIGINT, say) is installed after this and takes their place.
void Install();

// SerialDevice's part: the device open at fd, how it was before, and the folder, file and
// contents that mark it as holding a cut line (see CutLineFiles); no folder, no mark.
void Track(int fd, const LineSettings::KernelTermios &before, bool wasExclusive, const std::string &markFolder,
           const std::string &markPath, const std::string &markContents);
void Untrack(int fd);

// Whether part of a line has gone to the device and the rest not yet, so the node would
// hold a cut line if the program ended now.
void SetLineInFlight(int fd, bool inFlight);

} // namespace FatalSignals
