#include "Messages.h"

#include "Words.h"

#include <cerrno>
#include <cstdio>

namespace Send {

namespace {

int outputError = 0;
PortHint portHint;
OutputErrno outputErrno = [] { return errno; };

void noteResult(int result)
{
    if (result == EOF && outputError == 0) {
        const int err = outputErrno();
        outputError = err != 0 ? err : EIO;
    }
}

// Pushed out at once: Windows's C library buffers standard error into a pipe, and a
// script reads what a wait is waiting for while it waits.
void printLine(const std::string &text)
{
    noteResult(std::fputs((Printable(text) + '\n').c_str(), stderr));
    noteResult(std::fflush(stderr));
}

std::string linePrefix(int lineNumber)
{
    return lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " : std::string();
}

} // namespace

void ReportError(const std::string &message, int lineNumber)
{
    Report("Error: " + message, lineNumber);
}

void Report(const std::string &text, int lineNumber)
{
    printLine(linePrefix(lineNumber) + text);
}

void ReportPortError(const EComPort &error, const std::string &portName, int lineNumber)
{
    ReportError(error.message(), lineNumber);
    if (const std::string hint = portHint ? portHint(error.errorCode(), portName) : std::string(); !hint.empty())
        printLine(hint);
}

void SetPortHint(PortHint hint)
{
    portHint = std::move(hint);
}

void Tell(const std::string &text)
{
    printLine("orvane-send: " + text);
}

void PrintOut(const std::string &text)
{
    noteResult(std::fputs(text.c_str(), stdout));
    noteResult(std::fflush(stdout));
}

int OutputError()
{
    return outputError;
}

void SetOutputErrno(OutputErrno reader)
{
    outputErrno = reader;
}

} // namespace Send
