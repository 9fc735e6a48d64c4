// orvane-pty-expect [--timeout MS] EXPECTED -- PROGRAM [ARGS...]
//
// Runs PROGRAM with `{pty}` in its arguments replaced by the slave of a new pseudo-terminal
// (the test kit's pair: raw, as a serial line), reads everything that reaches the master
// until PROGRAM has ended and the line is quiet, and exits 0 only when PROGRAM succeeded and
// the bytes are exactly EXPECTED (escapes \r \n \t \\ \xHH). Otherwise it shows both, byte
// by byte.
#include "PtyPair.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int64_t nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "orvane-pty-expect: %s\n", why.c_str());
    std::exit(2);
}

std::string unescape(const std::string &text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        switch (const char c = text[++i]) {
        case 'r': bytes += '\r'; break;
        case 'n': bytes += '\n'; break;
        case 't': bytes += '\t'; break;
        case 'x':
            if (i + 2 >= text.size())
                fail("\\x needs two hexadecimal digits");
            bytes += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
            break;
        default: bytes += c;
        }
    }
    return bytes;
}

std::string shown(const std::string &bytes)
{
    std::string text = "\"";
    char hex[8];
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '\\')
            text += char(c);
        else {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        }
    }
    return text + "\" (" + std::to_string(bytes.size()) + " bytes)";
}

} // namespace

int main(int argc, char **argv)
{
    int timeoutMs = 60000;
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--timeout") == 0) {
        timeoutMs = std::atoi(argv[i + 1]);
        i += 2;
    }
    if (argc - i < 3 || std::strcmp(argv[i + 1], "--") != 0)
        fail("usage: orvane-pty-expect [--timeout MS] EXPECTED -- PROGRAM [ARGS...]");
    const std::string expected = unescape(argv[i]);

    // The slave is held open here too, so the line stays up between the program's opens
    // and closes.
    std::optional<PtyPair> pty;
    try {
        pty.emplace();
    } catch (const std::exception &e) {
        fail(e.what());
    }
    const std::string &slavePath = pty->slavePath();

    std::vector<std::string> args;
    for (int a = i + 2; a < argc; ++a) {
        std::string arg = argv[a];
        for (size_t at; (at = arg.find("{pty}")) != std::string::npos;)
            arg.replace(at, 5, slavePath);
        args.push_back(arg);
    }
    std::vector<char *> argp;
    for (auto &arg : args)
        argp.push_back(arg.data());
    argp.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        execvp(argp[0], argp.data());
        std::fprintf(stderr, "orvane-pty-expect: cannot run %s: %s\n", argp[0], std::strerror(errno));
        _exit(127);
    }
    if (child < 0)
        fail("cannot fork");

    std::string received;
    int status = 0;
    const int64_t deadline = nowMs() + timeoutMs;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (nowMs() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            std::fprintf(stderr, "orvane-pty-expect: %s did not end within %d ms\n", argp[0], timeoutMs);
            status = -1;
            break;
        }
        received += pty->readAll(20);
    }
    received += pty->readAll(200);

    int result = 0;
    if (status != 0) {
        std::fprintf(stderr, "orvane-pty-expect: %s failed (wait status %d)\n", argp[0], status);
        result = 1;
    }
    if (received != expected) {
        std::fprintf(stderr, "orvane-pty-expect: the line got %s\n                   expected %s\n",
                     shown(received).c_str(), shown(expected).c_str());
        result = 1;
    }
    return result;
}
