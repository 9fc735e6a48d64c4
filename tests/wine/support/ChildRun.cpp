/*
 * Starts a program with its three standard streams on pipes and lets the test feed it, interrupt
 * it and collect what it prints. One thread per stream read appends the bytes to an Output under
 * its mutex, so Out and Err can be called while the program runs. Wait joins those threads before
 * it reports the exit status, which makes the gathered text complete by then. RunToEnd puts the
 * usual order together: write, close the input, wait, copy the texts.
 */
#include "ChildRun.h"

#include "WideText.h"

#include <algorithm>
#include <mutex>
#include <thread>

struct ChildRun::Output {
    std::mutex mutex;
    std::string text;
    std::thread reader;

    ~Output()
    {
        if (reader.joinable())
            reader.join();
    }

    std::string get()
    {
        std::lock_guard lock(mutex);
        return text;
    }
};

namespace {

// One argument as the C library's parser of a command line takes it back.
std::wstring quoted(const std::wstring &argument)
{
    // Backslashes are counted first because their meaning depends on what follows. Before a quote
    // they are doubled and one more escapes the quote, so one backslash and a quote become three
    // backslashes and a quote; before other characters they stay as they are.
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    // Doubled, so that a trailing backslash, as in C:\dir\, doesn't escape the closing quote.
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

} // namespace

ChildRun::ChildRun(const std::wstring &program, const std::vector<std::string> &arguments, bool outputUnread)
    : m_out(std::make_shared<Output>()), m_err(std::make_shared<Output>())
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE inputRead = nullptr, outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    CreatePipe(&inputRead, &m_input, &inherit, 0);
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    CreatePipe(&errRead, &errWrite, &inherit, 0);
    // The child must not inherit the test's ends: holding the write end of its own input, it would
    // never see that input end after CloseInput.
    for (const HANDLE ours : {m_input, outRead, errRead})
        SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
    if (outputUnread) {
        CloseHandle(outRead);
        outRead = nullptr;
    }

    std::wstring command = quoted(program);
    for (const std::string &argument : arguments)
        command += L" " + quoted(WideText::FromUtf8(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &m_process))
        m_process = {};
    // With the child's ends still open here, ReadFile would not see the output end and Wait would
    // hang joining the readers.
    CloseHandle(inputRead);
    CloseHandle(outWrite);
    CloseHandle(errWrite);

    for (auto [output, pipe] : {std::pair{m_out.get(), outRead}, std::pair{m_err.get(), errRead}})
        if (pipe)
            output->reader = std::thread([output, pipe] {
            char bytes[4096];
            DWORD got = 0;
            while (ReadFile(pipe, bytes, sizeof bytes, &got, nullptr) && got > 0) {
                std::lock_guard lock(output->mutex);
                output->text.append(bytes, got);
            }
            CloseHandle(pipe);
        });
}

ChildRun::~ChildRun()
{
    CloseInput();
    if (Wait(0) < 0) {
        TerminateProcess(m_process.hProcess, 255);
        WaitForSingleObject(m_process.hProcess, INFINITE);
    }
    if (Started()) {
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
}

void ChildRun::Write(const std::string &bytes)
{
    DWORD written = 0;
    WriteFile(m_input, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void ChildRun::CloseInput()
{
    if (m_input)
        CloseHandle(m_input);
    m_input = nullptr;
}

namespace {

BOOL WINAPI notForUs(DWORD)
{
    // TRUE marks the event as handled, so the default handler, which would end the test process,
    // isn't reached.
    return TRUE;
}

} // namespace

bool ChildRun::PressCtrlC()
{
    // Ctrl+C goes to every process of a console: the test joins the program's for the
    // press, and lets it pass itself by.
    FreeConsole();
    if (!AttachConsole(m_process.dwProcessId))
        return false;
    SetConsoleCtrlHandler(notForUs, TRUE);
    const bool pressed = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    FreeConsole();
    return pressed;
}

int ChildRun::Wait(DWORD ms)
{
    if (!Started() || WaitForSingleObject(m_process.hProcess, ms) != WAIT_OBJECT_0)
        return -1;
    // Its output ends with it (unless a child of its own holds the pipes).
    for (Output *output : {m_out.get(), m_err.get()})
        if (output->reader.joinable())
            output->reader.join();
    DWORD status = 0;
    GetExitCodeProcess(m_process.hProcess, &status);
    return static_cast<int>(status);
}

std::string ChildRun::Out() const
{
    return m_out->get();
}

std::string ChildRun::Err() const
{
    return m_err->get();
}

// The readers already drain the output while the input is written. On a timeout the status is -1,
// the texts hold what came so far, and the program is ended as run goes out of scope.
ChildResult RunToEnd(const std::wstring &program, const std::vector<std::string> &arguments, const std::string &input,
                     DWORD ms)
{
    ChildRun run(program, arguments);
    run.Write(input);
    run.CloseInput();
    const int status = run.Wait(ms);
    return {status, run.Out(), run.Err()};
}

std::wstring WinePath(std::string path)
{
    // /build/a.exe becomes Z:\build\a.exe; a path that doesn't start with a slash passes
    // unchanged.
    if (path.starts_with('/')) {
        std::replace(path.begin(), path.end(), '/', '\\');
        path = "Z:" + path;
    }
    return WideText::FromUtf8(path);
}
