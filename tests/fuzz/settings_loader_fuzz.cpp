// The settings loader on any file contents: it loads or says "Failed to load settings",
// leaves only valid choices set, and what it loaded survives a store and a load unchanged.
#include "ComPort.h"
#include "SettingsRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

using namespace Settings;

namespace {

const QString SettingsPath = QStringLiteral("HKEY_CURRENT_USER\\Software\\Tarvelle\\Orvane");

const QString &settingsFile()
{
    static QTemporaryDir home;
    static const QString file = [] {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        QDir().mkpath(home.path() + "/Tarvelle");
        return home.path() + "/Tarvelle/Orvane.ini";
    }();
    return file;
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
    QFile file(settingsFile());
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    TComPort port;
    bool loaded = true;
    try {
        port.LoadSettings(SettingsPath);
    } catch (const EComPort &e) {
        check(e.message() == QLatin1String("Failed to load settings"));
        loaded = false;
    }
    check(validChoices(port.Settings()));
    if (!loaded)
        return 0;

    port.StoreSettings(SettingsPath);
    TComPort again;
    again.LoadSettings(SettingsPath);
    const TComSettings &a = port.Settings();
    const TComSettings &b = again.Settings();
    check(a.Port == b.Port && a.BaudRate == b.BaudRate && a.DataBits == b.DataBits && a.StopBits == b.StopBits
          && a.Parity.Bits == b.Parity.Bits && FlowControlOf(a.FlowControl) == FlowControlOf(b.FlowControl));
    check(a.BaudRate != brCustom || a.CustomBaudRate == b.CustomBaudRate);
    QFile::remove(settingsFile() + ".damaged");
    return 0;
}
