// orvane-node-sim: plays a motor-controller node on a pseudo-terminal or a serial device
// and prints each command line it receives, for trying the tool without the hardware.
#include "NodeLine.h"
#include "NodeLoop.h"
#include "SimOptions.h"
#include "StandardDescriptors.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace NodeSim;

int simulateOnDevice(const SimOptions &options, const sigset_t &waitMask)
{
    UniqueFd device;
    if (const int err = OpenDevice(options.device, device)) {
        Tell(options.device + ": " + std::strerror(err));
        return Failed;
    }
    std::string note;
    if (const std::string error = SetUpLine(device.get(), options, false, note); !error.empty()) {
        Tell(options.device + ": " + error);
        return Failed;
    }
    Tell("node on " + options.device + ", " + LineText(options) + "; Ctrl+C ends");
    return NodeLoop(options, device.get(), UniqueFd()).run(waitMask);
}

int simulateOnPseudoTerminal(const SimOptions &options, const sigset_t &waitMask)
{
    PseudoTerminal pty;
    if (const int err = OpenPseudoTerminal(pty)) {
        Tell(std::string("cannot make a pseudo-terminal: ") + std::strerror(err));
        return Failed;
    }
    std::string note;
    if (const std::string error = SetUpLine(pty.slave.get(), options, true, note); !error.empty()) {
        Tell(pty.slavePath + ": " + error);
        return Failed;
    }
    if (!note.empty())
        Tell(note);

    SlaveLink link;
    if (!options.link.empty())
        if (const int err = link.create(options.link, pty.slavePath)) {
            Tell("cannot make the link " + options.link + ": " + std::strerror(err));
            return Failed;
        }
    // The path alone on the first line, for scripts to read.
    if (!PrintLine(pty.slavePath))
        return Failed;
    Tell("node on " + pty.slavePath + (options.link.empty() ? "" : " (" + options.link + ")") + ", "
         + LineText(options) + ": point the tool at it; Ctrl+C ends");
    return NodeLoop(options, pty.master.get(), std::move(pty.slave)).run(waitMask);
}

} // namespace

int main(int argc, char **argv)
{
    OpenClosedStandardDescriptors(); // before the pseudo-terminal can be given one of them
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    SimOptions options;
    if (const std::string error = ParseArguments(args, options); !error.empty()) {
        Tell(error);
        std::fputs("Try 'orvane-node-sim --help'.\n", stderr);
        return BadArguments;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return CleanEnd;
    }
    // First, so that a stop signal during setup cannot leave the link behind.
    const sigset_t waitMask = CatchStopSignals();
    return options.device.empty() ? simulateOnPseudoTerminal(options, waitMask) : simulateOnDevice(options, waitMask);
}
