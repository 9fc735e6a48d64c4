#pragma once

#include <chrono>
#include <string>
#include <vector>

// The simulated node's report, as node-sim-run (or replug-run, for each node in turn) hands
// it to a Windows test program: a line for each line the node received, "node 10: LED brightness (B) = 200 (0xC8)" or
// "rejected: 21 0D 0A (...)".
class NodeLog
{
public:
    NodeLog(); // from ORVANE_NODE_LOG

    // Whether the program runs under node-sim-run at all.
    bool Available() const { return !m_path.empty(); }

    // Every line reported so far.
    std::vector<std::string> Lines() const;

    // The lines after the first `skip`, once `count` of them have come (or the time is up):
    // then, after a pause, whatever else came, so a line too many shows.
    std::vector<std::string> After(std::size_t skip, std::size_t count,
                                   std::chrono::milliseconds within = std::chrono::seconds(5)) const;

    // Ends the node (node-sim-run stops it), so the port's far end goes away.
    static void HangUp();

private:
    std::string m_path;
};
