#include "ConfigHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

std::string SettingsFileUnder(const std::string &configHome)
{
    return configHome + "/Tarvelle/Orvane.ini";
}

std::string PortSettingsText(const std::string &port)
{
    return "[ComPort]\nPort=" + port + "\nBaudRate=9600\nStopBits=1\nDataBits=8\nParity=None\nFlowControl=None\n";
}

void WriteSettingsFile(const std::string &configHome, const std::string &contents)
{
    const std::filesystem::path file = SettingsFileUnder(configHome);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out.write(contents.data(), static_cast<std::streamsize>(contents.size())).flush())
        throw std::runtime_error("cannot write " + file.string());
}

TempFolder::TempFolder(const std::string &prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder like " + pattern);
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

TempConfigHome::TempConfigHome()
{
    const char *previous = std::getenv("XDG_CONFIG_HOME");
    m_hadPrevious = previous != nullptr;
    m_previous = previous ? previous : "";
    ::setenv("XDG_CONFIG_HOME", m_dir.path().c_str(), 1);
}

TempConfigHome::~TempConfigHome()
{
    if (m_hadPrevious)
        ::setenv("XDG_CONFIG_HOME", m_previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
