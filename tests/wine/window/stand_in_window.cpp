// The tool's window as orvane.exe runs it, with the port behind it a stand-in that opens no
// name (as when no adapter is plugged in) and settings kept in memory: for driving the
// window's keys and fields where no serial line is needed. With a path as its argument the
// settings are kept in that INI file instead, for a test to read what was stored.
#include "StandIns.h"

#include "RunWindow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    const std::string settingsFile = commandLine;
    MemoryStore memory;
    IniFileStore file(settingsFile);
    NoCutLines cutLines;
    TComPort port(std::make_unique<NoSuchPortDevice>(), cutLines,
                  settingsFile.empty() ? static_cast<SettingsStore &>(memory) : file);
    return RunWindow(instance, port, [] {
        return std::vector<PortListing>{{"COM1", "Communications Port (COM1)", true},
                                        {"COM7", "USB Serial Port (COM7)", true}};
    });
}
