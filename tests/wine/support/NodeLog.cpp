/*
 * Reads the simulated node's report from a file named by an environment variable and asks for the
 * node's end through a second file. Lines reads the whole file afresh on each call, so After can
 * simply poll it until enough lines are there.
 */
#include "NodeLog.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

NodeLog::NodeLog() : m_path(environment("ORVANE_NODE_LOG")) {}

std::vector<std::string> NodeLog::Lines() const
{
    std::vector<std::string> lines;
    std::ifstream log(m_path, std::ios::binary);
    std::string line;
    while (std::getline(log, line)) {
        // getline reaches the end of the file only when no newline closed the line, so a
        // half-written one is left for a later call.
        if (log.eof())
            break; // a line still being written
        if (!line.starts_with("/dev/")) // each node's first names its pseudo-terminal
            lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> NodeLog::After(std::size_t skip, std::size_t count, std::chrono::milliseconds within) const
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (Lines().size() < skip + count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::vector<std::string> lines = Lines();
    // Clamped, since after a timeout fewer than skip lines may exist; the result is then empty.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(skip, lines.size())));
    return lines;
}

void NodeLog::HangUp()
{
    std::FILE *request = std::fopen(environment("ORVANE_NODE_HANG_UP").c_str(), "w");
    if (request)
        std::fclose(request);
}
