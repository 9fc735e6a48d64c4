/*
 * Runs reg.exe as a child process, collects what it prints through a pipe and reduces a query's
 * listing to sorted value lines. Query hands its arguments to run, which reads to the end of the
 * output and then returns the exit status. A status other than 0 gives an empty text.
 */
#include "RegTool.h"

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace RegTool {

namespace {

int run(const std::string &arguments, std::string *output)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return -1;
    // The child gets the inheritable handles; the read end is kept out of it.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    std::string command = "reg.exe " + arguments;
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    // Must go before the reading: while a write end is open here, ReadFile never reports the end
    // and the loop would hang.
    CloseHandle(writeEnd);
    std::string printed;
    char buffer[4096];
    DWORD got = 0;
    // Read first, wait for the exit after: a child with more output than the pipe holds would
    // block on writing and never end.
    while (started && ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
        printed.append(buffer, got);
    CloseHandle(readEnd);
    if (!started)
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (output)
        *output = printed;
    return static_cast<int>(status);
}

} // namespace

std::string Query(const std::string &key)
{
    std::string printed;
    if (run("query \"" + key + "\"", &printed) != 0)
        return "";
    std::vector<std::string> values;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        std::string collapsed;
        while (words >> word)
            collapsed += (collapsed.empty() ? "" : " ") + word;
        // The key's own name heads the list; values are indented.
        if (!collapsed.empty() && !line.empty() && line.front() == ' ')
            values.push_back(collapsed);
    }
    std::sort(values.begin(), values.end());
    std::string text;
    for (const std::string &value : values)
        text += value + "\n";
    return text;
}

} // namespace RegTool
