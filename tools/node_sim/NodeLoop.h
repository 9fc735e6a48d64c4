#pragma once

#include "LineSplitter.h"

using namespace CommandLineParser; // until the simulator is rewritten around it
#include "tools/node_sim/SimOptions.h"
#include "tools/node_sim/UniqueFd.h"

#include <signal.h>

#include <string>
#include <string_view>

enum ExitStatus { CleanEnd = 0, Failed = 1, BadCommandLine = 2 };

// The node at work: reads what arrives at `port`, prints a line for each received line and
// answers good commands when asked to.
class NodeLoop
{
public:
    // heldSlave: the pseudo-terminal's slave, held open by the simulator itself until
    // something arrives; none for a device.
    NodeLoop(const SimOptions &options, int port, UniqueFd heldSlave);

    // Runs until a stop signal, the other end's close or a failure; says why on stderr and
    // returns the exit status.
    int run(const sigset_t &waitMask);

private:
    bool receive(std::string_view bytes);
    bool takeWhatHasCome();
    bool handle(const LineSplitter::Piece &piece);
    void reply();
    int end(int status, const std::string &why);

    const SimOptions &m_options;
    int m_port;
    // A master whose slave is not open reads EIO, and the tool may not have opened it yet.
    // Once bytes come the tool has it, and its close is the end (unless --keep-open).
    UniqueFd m_heldSlave;
    LineSplitter m_splitter;
};
