/*
 * Runs Xvfb as a child process for the object's lifetime; a failed start throws nothing and leaves
 * m_display empty, which running() reports.
 */
#include "XServer.h"

XServer::XServer()
{
    // -displayfd picks a free display and tells its number.
    m_server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24", "-dpi", "96"});
    if (!m_server.waitForStarted(5000))
        return;
    while (m_server.state() == QProcess::Running && !m_server.canReadLine())
        m_server.waitForReadyRead(5000);
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    // "99\n" becomes ":99"; a server that exited early gives no line.
    if (!number.isEmpty())
        m_display = ":" + number;
}

XServer::~XServer()
{
    if (m_server.state() != QProcess::NotRunning) {
        // SIGTERM first, so Xvfb can remove its lock file and socket.
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
}

QProcessEnvironment XServer::environment() const
{
    // A copy: this process's own variables stay unchanged.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    env.insert("DISPLAY", m_display);
    return env;
}
