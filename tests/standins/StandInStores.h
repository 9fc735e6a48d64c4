#pragma once

// What tests put behind a port where the platform's own store and marks are not the point:
// settings never stored, settings kept in memory (which a test can make fail), and no
// cut-line marks. Core only, so the Linux and the Windows tests share them.
#include "ComTypes.h"
#include "CutLineMemory.h"
#include "SettingsStore.h"

#include <optional>
#include <stdexcept>
#include <string>

// Settings that are never stored: the tests give the port its settings directly.
class NoStore : public SettingsStore
{
public:
    bool Load(const std::string &, const std::string &, TComSettings &) override { return true; }
    bool Store(const std::string &, const std::string &, const TComSettings &) override { return true; }
};

// The record kept in memory. Nothing stored reads as no port; a load or store can be made
// to fail, as a damaged file or a folder that cannot be written does, or to throw.
class MemoryStore : public SettingsStore
{
public:
    bool Load(const std::string &, const std::string &, TComSettings &settings) override
    {
        ++loads;
        if (throwOnLoad)
            throw std::runtime_error("the store broke"); // what no handler expects
        if (failLoad)
            return false;
        if (stored)
            settings = *stored;
        else
            settings.Port.clear(); // nothing stored: no port
        return true;
    }
    bool Store(const std::string &, const std::string &, const TComSettings &settings) override
    {
        if (failStore)
            return false;
        stored = settings;
        ++stores;
        return true;
    }

    std::optional<TComSettings> stored;
    bool failLoad = false;
    bool throwOnLoad = false;
    bool failStore = false;
    int loads = 0;
    int stores = 0; // the stores that succeeded
};

class NoCutLines : public CutLineMemory
{
public:
    bool IsCut(const std::string &) override { return false; }
    void SetCut(const std::string &, bool) override {}
};
