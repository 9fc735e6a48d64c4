// The settings loader on any file contents: it loads or says "Failed to load settings",
// leaves only valid choices set, and what it loaded survives a store and a load unchanged.
#include "ConfigHome.h"

#include "ComPort.h"
#include "SettingsRecord.h"

#include <QFile>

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
    home().writeSettingsFile(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));

    TComPort port;
    bool loaded = true;
    try {
        port.LoadSettings(WindowSettingsPath);
    } catch (const EComPort &e) {
        check(e.message() == QLatin1String("Failed to load settings"));
        loaded = false;
    }
    check(validChoices(port.Settings()));
    if (!loaded)
        return 0;

    port.StoreSettings(WindowSettingsPath);
    TComPort again;
    again.LoadSettings(WindowSettingsPath);
    const TComSettings &a = port.Settings();
    const TComSettings &b = again.Settings();
    check(a.Port == b.Port && a.BaudRate == b.BaudRate && a.DataBits == b.DataBits && a.StopBits == b.StopBits
          && a.Parity.Bits == b.Parity.Bits && FlowControlOf(a.FlowControl) == FlowControlOf(b.FlowControl));
    check(a.BaudRate != brCustom || a.CustomBaudRate == b.CustomBaudRate);
    QFile::remove(home().settingsFile() + ".damaged");
    return 0;
}
