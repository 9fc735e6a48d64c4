#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A private X server (Xvfb) on a free display at 96 dpi, stopped by its PID when it goes.
class XServer
{
public:
    XServer();
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool running() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }
    // This environment with DISPLAY set to the server and nothing that would send a Qt
    // program elsewhere (the tests' offscreen platform, a Wayland display).
    QProcessEnvironment environment() const;

private:
    QProcess m_server;
    QString m_display;
};
