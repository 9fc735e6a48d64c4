#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// A program's path as Wine reaches it: a path of the build (a Linux one) through drive Z:.
std::wstring WinePath(std::string path);

// A program run as a script runner runs it: its standard input a pipe the test writes to,
// its output and errors gathered as they come. It gets a console of its own, which the
// test can press Ctrl+C in, without a window: under Wine one would show on the display the
// window tests type into, and take their keys. Ended, if still running, when this goes.
class ChildRun
{
public:
    // outputUnread: its standard output a pipe whose reader is gone before it starts.
    ChildRun(const std::wstring &program, const std::vector<std::string> &arguments, bool outputUnread = false);
    ~ChildRun();
    ChildRun(const ChildRun &) = delete;
    ChildRun &operator=(const ChildRun &) = delete;

    bool Started() const { return m_process.hProcess != nullptr; }

    void Write(const std::string &bytes);
    void CloseInput();

    // Ctrl+C in the program's console, as the user presses it there.
    bool PressCtrlC();

    // The exit status once it has ended, or -1 when it still runs after ms.
    int Wait(DWORD ms);

    // Everything written so far; all of it once Wait has seen the end.
    std::string Out() const;
    std::string Err() const;

private:
    struct Output;

    PROCESS_INFORMATION m_process{};
    HANDLE m_input = nullptr;
    std::shared_ptr<Output> m_out, m_err;
};

// Runs a program to its end with this input (closed after it), within the time.
struct ChildResult {
    int status;
    std::string out, err;
};
ChildResult RunToEnd(const std::wstring &program, const std::vector<std::string> &arguments,
                     const std::string &input = "", DWORD ms = 20000);
