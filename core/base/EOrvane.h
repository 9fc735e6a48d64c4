#pragma once

#include <exception>
#include <string>

// The one base of what the tool's layers raise, so a handler can show any of them by its
// message. message() is the whole text in UTF-8; what() is the same bytes for C code, which
// would stop at a NUL byte that a pasted value may hold.
class EOrvane : public std::exception
{
public:
    explicit EOrvane(std::string message) : m_message(std::move(message)) {}

    const std::string &message() const { return m_message; }
    const char *what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};
