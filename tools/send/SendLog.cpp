#include "SendLog.h"

#include "Messages.h"

#include <cstdio>
#include <cstdlib>

namespace Send {

namespace {

// Minutes east of UTC: the broken-down times differ by less than a day either way.
int offsetMinutes(const std::tm &local, const std::tm &utc)
{
    int days = local.tm_yday - utc.tm_yday;
    if (local.tm_year != utc.tm_year)
        days = local.tm_year > utc.tm_year ? 1 : -1;
    return (days * 24 + local.tm_hour - utc.tm_hour) * 60 + local.tm_min - utc.tm_min;
}

} // namespace

std::string LogLine(std::chrono::system_clock::time_point at, const std::tm &local, const std::tm &utc,
                    const std::string &portName, std::string_view line)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000;
    const int offset = offsetMinutes(local, utc);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(ms < 0 ? ms + 1000 : ms), offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    // The line ends in a space, CR and LF on the wire; the record shows what comes before.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.remove_suffix(1);
    return std::string(stamp) + ' ' + portName + ' ' + std::string(line) + '\n';
}

void LogSent(const std::string &portName, std::string_view line)
{
    const auto at = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    // One thread calls these, so their shared results are safe to copy at once.
    const std::tm local = *std::localtime(&seconds);
    const std::tm utc = *std::gmtime(&seconds);
    PrintOut(LogLine(at, local, utc, portName, line));
}

} // namespace Send
