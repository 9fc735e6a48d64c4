#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// A private X server (Xvfb) for driving the real program with real clicks and keys
// through xdotool. Stopped by its PID when it goes.
class XSession
{
public:
    XSession();
    ~XSession();

    bool running() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }
    QProcessEnvironment environment() const;

    // Runs xdotool with these arguments: its output, trimmed, or nothing when it failed.
    std::optional<QString> xdotool(const QStringList &args, int timeoutMs = 10000) const;

    // The id of the visible window with exactly this title, waiting until it shows.
    QString waitForWindow(const QString &title) const;

    // A left click at a point given in the window's own pixels.
    bool click(const QString &window, int x, int y) const;

private:
    QProcess m_server;
    QString m_display;
};
