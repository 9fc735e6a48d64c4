#pragma once

#include "SettingsStore.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// The settings path the window hands to the port layer when it opens the port or stores
// the dialog's choices.
inline const QString &WindowSettingsPath = Settings::ToolSettingsPath;

// Where the port layer keeps the window's settings under a config folder ($XDG_CONFIG_HOME).
QString SettingsFileUnder(const QString &configHome);

// A settings file naming `port` at 9600 8N1 without flow control.
QByteArray PortSettingsText(const QString &port);

// Writes the settings file under `configHome`, making its folder; throws std::runtime_error
// when it cannot.
void WriteSettingsFile(const QString &configHome, const QByteArray &contents);

// A private settings folder for one test or run: XDG_CONFIG_HOME points into it while it
// lives, so the user's own settings are never read or touched.
class TempConfigHome
{
public:
    TempConfigHome();
    ~TempConfigHome();
    TempConfigHome(const TempConfigHome &) = delete;
    TempConfigHome &operator=(const TempConfigHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString settingsFile() const { return SettingsFileUnder(path()); }
    void writeSettingsFile(const QByteArray &contents) const { WriteSettingsFile(path(), contents); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};
