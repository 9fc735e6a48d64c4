#pragma once

// What the window's own tests put behind the port where no serial line is needed: a device
// that no name opens (as a port not plugged in), settings kept in memory and no cut-line
// marks. Tests of a real line use the platform's device on a pseudo-terminal instead.
#include "ComPort.h"
#include "CutLineMemory.h"
#include "IniRecordFile.h"
#include "SerialDevice.h"
#include "SettingsStore.h"
#include "StandInStores.h" // MemoryStore, NoCutLines

#include <windows.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

class NoSuchPortDevice : public SerialDevice
{
public:
    int Open(const std::string &) override { return ERROR_FILE_NOT_FOUND; }
    std::string Identity() const override { return {}; }
    int ApplyLine(const TComSettings &) override { return ERROR_INVALID_HANDLE; }
    int ReadModemStatus() override { return ERROR_INVALID_HANDLE; }
    int Write(const char *, std::size_t, Clock::time_point, std::size_t &handed) override
    {
        handed = 0;
        return ERROR_INVALID_HANDLE;
    }
    void WriteWentWhole() override {}
    int Queued(std::size_t &queued) override
    {
        queued = 0;
        return 0;
    }
    int DiscardOutput() override { return 0; }
    int DiscardInput() override { return 0; }
    int ReadArrived(std::string &, bool &lost) override
    {
        lost = false;
        return 0;
    }
    void Close() override {}
};

// Settings kept as an INI file at a path the test names (one Wine reaches, Z:/tmp/...), so a
// test script reads what the window stored. No file reads as every value missing, and no port.
class IniFileStore : public SettingsStore
{
public:
    explicit IniFileStore(std::string path) : m_path(std::move(path)) {}

    bool Load(const std::string &, const std::string &component, TComSettings &settings) override
    {
        std::string bytes;
        const bool stored = read(bytes);
        const bool complete = IniRecordFile::Load(bytes, component, settings);
        if (!stored)
            settings.Port.clear();
        return complete;
    }
    bool Store(const std::string &, const std::string &component, const TComSettings &settings) override
    {
        std::string before, after;
        read(before);
        if (IniRecordFile::Compose(before, component, settings, after) != IniRecordFile::Composed::Done)
            return false;
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out << after;
        return bool(out.flush());
    }

private:
    bool read(std::string &bytes) const
    {
        std::ifstream in(m_path, std::ios::binary);
        if (!in)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }

    std::string m_path;
};
