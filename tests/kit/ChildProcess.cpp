#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <utility>

ChildProcess::ChildProcess(const std::string &program, const std::vector<std::string> &args)
{
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    m_in = in[1];
    m_out = out[0];
    m_err = err[0];
    ::fcntl(m_out, F_SETFL, O_NONBLOCK);
    ::fcntl(m_err, F_SETFL, O_NONBLOCK);
    if (spawned != 0) {
        m_pid = -1;
        throw std::runtime_error("cannot start " + program);
    }
}

ChildProcess::~ChildProcess()
{
    closeInput();
    if (m_pid > 0 && exitStatus(0) < 0) {
        ::kill(m_pid, SIGTERM);
        if (exitStatus(3000) < 0) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    if (m_out >= 0)
        ::close(m_out);
    if (m_err >= 0)
        ::close(m_err);
}

void ChildProcess::writeInput(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_in, bytes.data(), bytes.size());
        if (n <= 0)
            throw std::runtime_error("writing the program's input failed");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void ChildProcess::closeInput()
{
    if (m_in >= 0)
        ::close(m_in);
    m_in = -1;
}

void ChildProcess::signal(int signo)
{
    if (exitStatus(0) < 0)
        ::kill(m_pid, signo);
}

void ChildProcess::stopReadingOutput()
{
    m_outOpen = false;
    ::close(std::exchange(m_out, -1));
}

void ChildProcess::stopReadingErrors()
{
    m_errOpen = false;
    ::close(std::exchange(m_err, -1));
}

bool ChildProcess::collect(int timeoutMs)
{
    // A pipe that has ended is left out (-1), or poll would wake at once for ever.
    pollfd p[2] = {{m_outOpen ? m_out : -1, POLLIN, 0}, {m_errOpen ? m_err : -1, POLLIN, 0}};
    if (!m_outOpen && !m_errOpen)
        return false;
    if (::poll(p, 2, timeoutMs) <= 0)
        return true;
    for (int i = 0; i < 2; ++i) {
        if (p[i].fd < 0 || p[i].revents == 0)
            continue;
        std::string &text = i == 0 ? m_outText : m_errText;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(p[i].fd, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        if (n == 0)
            (i == 0 ? m_outOpen : m_errOpen) = false;
    }
    return m_outOpen || m_errOpen;
}

int ChildProcess::exitStatus(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_status < 0) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            for (int i = 0; i < 100 && collect(10); ++i) {
                // what it wrote last; bounded, in case something it started holds a pipe
            }
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (!collect(static_cast<int>(std::min<long>(left.count(), 20))))
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // both pipes ended: the end is near
    }
    return m_status;
}

bool ChildProcess::waitUntilWaitingToWrite(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string path = "/proc/" + std::to_string(m_pid) + "/syscall";
    while (std::chrono::steady_clock::now() < deadline && exitStatus(0) < 0) {
        // The system call it is blocked in: its number, then its arguments in hexadecimal.
        std::ifstream call(path);
        long number = -1;
        std::string fds, count, limit;
        if (call >> number >> fds >> count >> limit && number == SYS_poll && std::stoul(count, nullptr, 16) == 1
            && static_cast<int>(std::stoul(limit, nullptr, 16)) > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

std::optional<std::string> ChildProcess::outLine(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (const std::size_t lf = m_outText.find('\n'); lf != std::string::npos) {
            std::string line = m_outText.substr(0, lf);
            m_outText.erase(0, lf + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        if (!collect(static_cast<int>(left.count())) && m_outText.find('\n') == std::string::npos)
            return std::nullopt; // it has ended without another line
    }
}

const std::string &ChildProcess::out()
{
    collect(0);
    return m_outText;
}

const std::string &ChildProcess::err()
{
    collect(0);
    return m_errText;
}

ChildRun RunChild(const std::string &program, const std::vector<std::string> &args, std::string_view input, int timeoutMs)
{
    ChildProcess tool(program, args);
    tool.writeInput(input);
    tool.closeInput();
    const int status = tool.exitStatus(timeoutMs);
    return {status, tool.out(), tool.err()};
}
