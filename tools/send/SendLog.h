#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

// orvane-send --log: a record of each command sent, on standard output, for the bench's own
// records: the local time in ISO 8601 to the millisecond with its offset from UTC, the port
// and the line as sent without its line end.
//   2026-12-19T10:15:02.123+01:00 COM7 10 B C8
namespace Send {

// The line for a command sent at that time; local is that time in the local zone, utc in
// UTC (the offset is their difference).
std::string LogLine(std::chrono::system_clock::time_point at, const std::tm &local, const std::tm &utc,
                    const std::string &portName, std::string_view line);

// Prints the line for a command sent now.
void LogSent(const std::string &portName, std::string_view line);

} // namespace Send
