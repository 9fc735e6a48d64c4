#pragma once

#include <cstddef>
#include <string>

// Where a script's lines come from and how a stop is asked for, as each system has them
// (standard input and SIGINT on POSIX; a console and Ctrl+C elsewhere).
namespace Send {

// The script line by line, as it comes: a script piped in from a slow program is sent
// while it is still being written.
class ScriptLines
{
public:
    // Longer lines are no command; they are skipped, not kept in memory.
    static constexpr std::size_t MaxLineBytes = 4096;

    // Unterminated: the input ended inside this line, before its LF. A producer that died
    // mid-line leaves one, so it may be the start of another command.
    enum class Next { Line, TooLong, Unterminated, End, Stopped, ReadError };

    virtual ~ScriptLines() = default;

    // The next line without its LF (or CR LF), as UTF-8 bytes; its number counts from 1.
    // A stop asked for while waiting for it gives Stopped; ReadError leaves the system's
    // code in error().
    virtual Next next(std::string &line) = 0;
    virtual int lineNumber() const = 0;
    virtual int error() const = 0;
};

// A stop asked for by the user (Ctrl+C, a signal): the script ends between two lines,
// never inside one.
class StopRequest
{
public:
    virtual ~StopRequest() = default;

    virtual bool Requested() = 0;
    // Waits this long; false when a stop was asked for meanwhile.
    virtual bool Pause(int milliseconds) = 0;
};

} // namespace Send
