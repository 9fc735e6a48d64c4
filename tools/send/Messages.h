#pragma once

#include "EComPort.h"

#include <functional>
#include <string>

// What orvane-send tells its user, one line each on standard error, in the window's words.
namespace Send {

// "Error: " and the message, after "line N: " for a line of a script (lineNumber > 0).
void ReportError(const std::string &message, int lineNumber = 0);

// What is wrong with a line of a script, in words of this program's own: "line N: " and
// the text.
void Report(const std::string &text, int lineNumber);

// A port error, and on a line of its own the plain word on its code that the window shows
// beside it, as the platform words it (SetPortHint).
void ReportPortError(const EComPort &error, const std::string &portName, int lineNumber = 0);

// The platform's plain word on a port error's code, for the command line; "" for none.
using PortHint = std::function<std::string(int errorCode, const std::string &portName)>;
void SetPortHint(PortHint hint);

// Anything else worth a line on standard error, "orvane-send: " in front.
void Tell(const std::string &text);

// Writes text to standard output and pushes it out at once: a script reading a dry run
// through a pipe sees each line as it comes.
void PrintOut(const std::string &text);

// The errno of the first write to standard output or standard error that failed (a pipe
// whose reader has gone, a full disk), or 0. The program ends once it is set, after the
// line being written.
int OutputError();

// What a failed write's errno is, asked just after it failed: a C library that reports a
// pipe whose reader has gone as another error (EINVAL on Windows) is read aright here.
using OutputErrno = int (*)();
void SetOutputErrno(OutputErrno reader);

} // namespace Send
