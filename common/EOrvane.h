#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The one base of what the tool's layers raise, so a handler can show any of them by its
// message. message() is the whole text; what() is its UTF-8 form, which C code would cut
// at a NUL byte that a pasted value may hold.
class EOrvane : public std::exception
{
public:
    explicit EOrvane(const QString &message) : m_message(message), m_utf8(message.toUtf8()) {}

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
