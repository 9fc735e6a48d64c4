#include "CoreSupport.h"

#include "PosixComPort.h"
#include "SettingsPath.h"

#include <sys/resource.h>

std::string OpenError(const std::string &path)
{
    PosixComPort probe;
    TComSettings s;
    s.Port = path;
    probe.SetSettings(s);
    try {
        probe.Open();
        return {};
    } catch (const EComPort &e) {
        return e.what();
    }
}

double CpuMilliseconds()
{
    rusage r;
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

std::string LoadStoredSettings(const TComSettings &before, TComSettings &loaded)
{
    PosixComPort port;
    port.SetSettings(before);
    std::string error;
    try {
        port.LoadSettings(Settings::ToolSettingsPath);
    } catch (const EComPort &e) {
        error = e.what();
    }
    loaded = port.Settings();
    return error;
}
