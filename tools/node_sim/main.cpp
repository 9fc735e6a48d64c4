// orvane-node-sim: plays a motor-controller node on a pseudo-terminal or a serial device
// and prints each command line it receives, for trying the tool without the hardware.
#include "DeviceLine.h"
#include "NodeLoop.h"
#include "PseudoTerminal.h"
#include "SimOptions.h"
#include "SimOutput.h"
#include "SlaveLink.h"
#include "StopSignals.h"
#include "UniqueFd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int simulate(const SimOptions &options)
{
    // First, so that a stop signal during setup cannot leave the link behind.
    const sigset_t waitMask = CatchStopSignals();
    const bool onPseudoTerminal = options.device.empty();

    PseudoTerminal pty;
    UniqueFd device;
    int lineFd = -1;
    if (onPseudoTerminal) {
        if (const int err = OpenPseudoTerminal(pty)) {
            Tell(std::string("cannot make a pseudo-terminal: ") + std::strerror(err));
            return Failed;
        }
        lineFd = pty.slave.get();
    } else {
        int fd = -1;
        if (const int err = OpenDevice(options.device, fd)) {
            Tell(options.device + ": " + std::strerror(err));
            return Failed;
        }
        device.reset(fd);
        lineFd = fd;
    }

    std::string note;
    if (const std::string error = SetUpLine(lineFd, options, onPseudoTerminal, note); !error.empty()) {
        Tell((onPseudoTerminal ? pty.slavePath : options.device) + ": " + error);
        return Failed;
    }
    if (!note.empty())
        Tell(note);

    if (!onPseudoTerminal) {
        Tell("node on " + options.device + ", " + LineText(options) + "; Ctrl+C ends");
        return NodeLoop(options, device.get(), UniqueFd()).run(waitMask);
    }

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
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    SimOptions options;
    if (const std::string error = ParseSimOptions(args, options); !error.empty()) {
        Tell(error);
        std::fputs("Try 'orvane-node-sim --help'.\n", stderr);
        return BadCommandLine;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return CleanEnd;
    }
    return simulate(options);
}
