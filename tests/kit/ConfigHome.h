#pragma once

#include "SettingsPath.h"

#include <string>

// The settings path the window hands to the port layer when it opens the port or stores
// the dialog's choices.
inline const std::string WindowSettingsPath = Settings::ToolSettingsPath;

// Where the port layer keeps the window's settings under a config folder ($XDG_CONFIG_HOME).
std::string SettingsFileUnder(const std::string &configHome);

// A settings file naming `port` at 9600 8N1 without flow control.
std::string PortSettingsText(const std::string &port);

// Writes the settings file under `configHome`, making its folder; throws std::runtime_error
// when it cannot.
void WriteSettingsFile(const std::string &configHome, const std::string &contents);

// A folder of its own under the system's temporary folder, removed with all it holds.
class TempFolder
{
public:
    explicit TempFolder(const std::string &prefix = "orvane-test");
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &path() const { return m_path; }
    std::string filePath(const std::string &name) const { return m_path + '/' + name; }

private:
    std::string m_path;
};

// A private settings folder for one test or run: XDG_CONFIG_HOME points into it while it
// lives, so the user's own settings are never read or touched.
class TempConfigHome
{
public:
    TempConfigHome();
    ~TempConfigHome();
    TempConfigHome(const TempConfigHome &) = delete;
    TempConfigHome &operator=(const TempConfigHome &) = delete;

    const std::string &path() const { return m_dir.path(); }
    std::string settingsFile() const { return SettingsFileUnder(path()); }
    void writeSettingsFile(const std::string &contents) const { WriteSettingsFile(path(), contents); }

private:
    TempFolder m_dir;
    std::string m_previous;
    bool m_hadPrevious;
};
