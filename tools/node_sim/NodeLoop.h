#pragma once

#include "LineSplitter.h"
#include "NodeLine.h"
#include "SimOptions.h"

#include <signal.h>

#include <string>
#include <string_view>

// The node at work: it waits for bytes or a stop signal, prints one report line for each
// command line received and answers good commands when asked to.
namespace NodeSim {

// SIGINT, SIGTERM and SIGHUP end the simulator cleanly. They stay blocked except while it
// waits in ppoll with the mask returned here, so one can only end a wait, never cut a
// write short. SIGPIPE is ignored: a reader of the output that goes away shows as a failed
// write.
sigset_t CatchStopSignals();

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
    bool handle(const WireReader::LineSplitter::Piece &piece);
    void reply();
    int end(int status, const std::string &why);

    const SimOptions &m_options;
    int m_port;
    // A master whose slave is not open reads EIO, and the tool may not have opened it yet.
    // Once bytes come the tool has it, and its close is the end (unless --keep-open).
    UniqueFd m_heldSlave;
    WireReader::LineSplitter m_splitter;
};

} // namespace NodeSim
