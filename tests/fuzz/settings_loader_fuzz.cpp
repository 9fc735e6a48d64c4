// The settings loader on any file contents: it loads or says "Failed to load settings",
// leaves only valid choices set, and what it loaded survives a store and a load unchanged.
#include "ConfigHome.h"

#include "PosixComPort.h"
#include "SettingsRecord.h"

#include <cstdio>
#include <cstdlib>

using namespace Settings;

namespace {

const TempConfigHome &home()
{
    static const TempConfigHome home;
    return home;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool validChoices(const TComSettings &s)
{
    return s.BaudRate >= brCustom && s.BaudRate <= br256000 && s.DataBits >= dbFive && s.DataBits <= dbEight
           && s.StopBits >= sbOne && s.StopBits <= sbTwo && s.Parity.Bits >= prNone && s.Parity.Bits <= prSpace;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    home().writeSettingsFile(std::string(reinterpret_cast<const char *>(data), size));

    PosixComPort port;
    bool loaded = true;
    try {
        port.LoadSettings(WindowSettingsPath);
    } catch (const EComPort &e) {
        check(e.message() == "Failed to load settings");
        loaded = false;
    }
    check(validChoices(port.Settings()));
    if (!loaded)
        return 0;

    port.StoreSettings(WindowSettingsPath);
    PosixComPort again;
    again.LoadSettings(WindowSettingsPath);
    const TComSettings &a = port.Settings();
    const TComSettings &b = again.Settings();
    check(a.Port == b.Port && a.BaudRate == b.BaudRate && a.DataBits == b.DataBits && a.StopBits == b.StopBits
          && a.Parity.Bits == b.Parity.Bits && FlowControlOf(a.FlowControl) == FlowControlOf(b.FlowControl));
    check(a.BaudRate != brCustom || a.CustomBaudRate == b.CustomBaudRate);
    std::remove((home().settingsFile() + ".damaged").c_str());
    return 0;
}
