#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A program of the project run as a child process: its standard input a pipe the test
// writes, its output and errors read through pipes. It is stopped by its process id
// (SIGTERM, then SIGKILL after 3 s) and reaped whatever happens to the test.
class ChildProcess
{
public:
    ChildProcess(const std::string &program, const std::vector<std::string> &args);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return m_pid; }

    void writeInput(std::string_view bytes);
    void closeInput();
    void signal(int signo);

    // No one reads its standard output (or its errors) any more, as when a pipe's reader
    // has ended: its next write there fails with EPIPE.
    void stopReadingOutput();
    void stopReadingErrors();

    // The exit status once it has ended within timeoutMs (128 + the signal when one killed
    // it), or -1 while it runs. Its output is collected meanwhile.
    int exitStatus(int timeoutMs);

    // Waits until the program is blocked in poll() on one descriptor with a time limit, as
    // the port's write waits while flow control or a full device holds the line (waiting for
    // input, orvane-send uses ppoll, and Qt's event loop polls without a limit or for 0 ms).
    // False when that does not happen within timeoutMs.
    bool waitUntilWaitingToWrite(int timeoutMs = 5000);

    // The next line of standard output without its LF, or nothing when none comes in time.
    std::optional<std::string> outLine(int timeoutMs = 5000);

    // All it has written so far.
    const std::string &out();
    const std::string &err();

private:
    // Reads what the pipes hold, waiting up to timeoutMs for something; false when both
    // have ended.
    bool collect(int timeoutMs);

    pid_t m_pid = -1;
    int m_status = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    bool m_outOpen = true;
    bool m_errOpen = true;
    std::string m_outText;
    std::string m_errText;
};

struct ChildRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the program with this input to its end (or kills it after timeoutMs: status -1).
ChildRun RunChild(const std::string &program, const std::vector<std::string> &args, std::string_view input = {},
                int timeoutMs = 10000);
