#include "XSession.h"

XSession::XSession()
{
    // -displayfd picks a free display and tells us its number. A fixed 96 dpi keeps the
    // window's layout, and so the points clicked, the same on every machine.
    m_server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24", "-dpi", "96"});
    if (!m_server.waitForStarted(5000))
        return;
    while (m_server.state() == QProcess::Running && !m_server.canReadLine())
        m_server.waitForReadyRead(5000);
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    if (!number.isEmpty())
        m_display = ":" + number;
}

XSession::~XSession()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
}

QProcessEnvironment XSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM"); // the tests' offscreen choice is not the program's
    env.remove("WAYLAND_DISPLAY");
    env.insert("DISPLAY", m_display);
    return env;
}

std::optional<QString> XSession::xdotool(const QStringList &args, int timeoutMs) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start("xdotool", args);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QString XSession::waitForWindow(const QString &title) const
{
    return xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}).value_or(QString()).section('\n', 0, 0);
}

bool XSession::click(const QString &window, int x, int y) const
{
    return xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y), "click", "1"}).has_value();
}
