#include "ConfigHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

QString SettingsFileUnder(const QString &configHome)
{
    return configHome + QStringLiteral("/Tarvelle/Orvane.ini");
}

QByteArray PortSettingsText(const QString &port)
{
    return "[ComPort]\nPort=" + port.toUtf8()
           + "\nBaudRate=9600\nStopBits=1\nDataBits=8\nParity=None\nFlowControl=None\n";
}

void WriteSettingsFile(const QString &configHome, const QByteArray &contents)
{
    const QString file = SettingsFileUnder(configHome);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(contents) != contents.size())
        throw std::runtime_error("cannot write " + file.toStdString());
}

TempConfigHome::TempConfigHome()
    : m_previous(qgetenv("XDG_CONFIG_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
}

TempConfigHome::~TempConfigHome()
{
    if (m_hadPrevious)
        qputenv("XDG_CONFIG_HOME", m_previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
}
