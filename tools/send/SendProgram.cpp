#include "SendProgram.h"

#include "CommandWords.h"
#include "Messages.h"
#include "OrvaneVersion.h"
#include "PortHints.h"
#include "PortLine.h"
#include "ScriptRun.h"
#include "SendLog.h"
#include "SendOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace Send {

namespace {

// A run whose output could not be written failed, whatever else it did.
int withOutputChecked(int status)
{
    if (const int err = OutputError(); err != 0) {
        Tell(std::string("cannot write the output: ") + std::strerror(err));
        return std::max<int>(status, SendFailed);
    }
    return status;
}

int run(const SendOptions &options, SendSystem &system, StopRequest &stop)
{
    // A command on the arguments is checked before the port is touched.
    std::optional<std::string> single;
    if (!options.command.empty()) {
        try {
            single = CommandLineFromWords(options.command);
        } catch (const EOrvane &e) {
            ReportError(e.message());
            return BadInput;
        }
    }

    std::unique_ptr<TComPort> comPort;
    std::unique_ptr<PortLine> port;
    std::unique_ptr<DeviceWaits> waits;
    std::unique_ptr<PortWait> portWait;
    LineSink sink = [](std::string_view line) { PrintOut(EscapedBytes(line) + '\n'); };
    if (!options.dryRun) {
        comPort = system.MakePort();
        port = std::make_unique<PortLine>(*comPort, options.line);
        if (options.waitSeconds) {
            waits = system.WatchDevices();
            portWait = std::make_unique<PortWait>(*port, *waits, *options.waitSeconds);
        }
        try {
            portWait ? portWait->Open() : port->Open();
        } catch (const EPortWaitEnded &e) {
            if (e.stopped())
                return SendFailed;
            ReportError(e.message());
            Tell(e.detail());
            return WaitRanOut;
        } catch (const EComPort &e) {
            ReportPortError(e, port->portName());
            return SendFailed;
        }
        sink = [&port, &portWait, &options](std::string_view line) {
            portWait ? portWait->Send(line) : port->Send(line);
            if (options.log)
                LogSent(port->portName(), line);
        };
    }
    const std::string portName = port ? port->portName() : std::string();

    int status = AllSent;
    if (single) {
        status = SendLine(sink, *single, portName);
    } else {
        const std::unique_ptr<ScriptLines> input = system.StandardInput();
        status = RunScript(*input, options, sink, portName, stop);
    }

    if (port) {
        try {
            port->Close();
        } catch (const EComPort &e) {
            ReportPortError(e, portName);
            status = std::max<int>(status, SendFailed);
        }
        // The guard ends with this process: the user must know the next line may be glued.
        if (comPort->CutLineGuardLost()) {
            Report(CutLineGuardText(PortChoice::CommandLine), 0);
            status = std::max<int>(status, SendFailed);
        }
    }
    return status;
}

} // namespace

int RunSender(const std::vector<std::string> &arguments, SendSystem &system)
{
    SendOptions options;
    if (const std::string error = ParseArguments(arguments, options); !error.empty()) {
        Tell(error);
        std::fputs("Try 'orvane-send --help'.\n", stderr);
        return BadInput;
    }
    if (options.help) {
        PrintOut(UsageText(system.PortWords()));
        return withOutputChecked(AllSent);
    }
    if (options.version) {
        PrintOut(std::string("orvane-send ") + OrvaneVersion + "\n");
        return withOutputChecked(AllSent);
    }

    StopRequest &stop = system.CatchStops();
    int status = SendFailed;
    try {
        status = run(options, system, stop);
    } catch (const std::exception &e) {
        ReportError(e.what());
    } catch (...) {
        ReportError("Error happened");
    }
    // A script cut short says so; a single command was sent whole or not at all anyway.
    std::string abbreviation;
    if (const int signo = system.StopSignal(abbreviation); signo != 0 && options.command.empty()) {
        Tell("stopped by SIG" + abbreviation + "; every line sent went whole");
        return 128 + signo;
    }
    return withOutputChecked(status);
}

} // namespace Send
