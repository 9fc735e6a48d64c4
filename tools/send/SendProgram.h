#pragma once

#include "ComPort.h"
#include "PortWait.h"
#include "ScriptInput.h"

#include <memory>
#include <string>
#include <vector>

namespace Send {

// What a system gives orvane-send: its port, its standard input, how the user asks it to
// stop. Everything else the program does is the same everywhere (RunSender).
class SendSystem
{
public:
    virtual ~SendSystem() = default;

    // What --port names here, for the usage text: "the device (ttyUSB0, or a path)".
    virtual std::string PortWords() const = 0;

    // From here on a stop (Ctrl+C, SIGINT) ends a script between two lines, never inside
    // one. Called once, after the arguments are read.
    virtual StopRequest &CatchStops() = 0;

    // The stop that came, as its signal's number (2) and abbreviation (INT); 0 for none.
    virtual int StopSignal(std::string &abbreviation) = 0;

    // The port with this system's device, cut-line marks and stored settings.
    virtual std::unique_ptr<TComPort> MakePort() = 0;

    // The script on standard input; a stop ends the wait for its next line.
    virtual std::unique_ptr<ScriptLines> StandardInput() = 0;

    // This system's watch of its devices, for --wait; a stop ends a wait on it.
    virtual std::unique_ptr<DeviceWaits> WatchDevices() = 0;
};

// The whole program after its arguments (argv without the program's name, as UTF-8):
// returns its exit status.
int RunSender(const std::vector<std::string> &arguments, SendSystem &system);

} // namespace Send
