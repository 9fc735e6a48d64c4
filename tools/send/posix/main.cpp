// orvane-send: sends command lines to a motor-controller node from the command line or a
// script, as the window sends them, for benches run by scripts.
#include "CommandWords.h"
#include "FatalSignals.h"
#include "InputLines.h"
#include "Messages.h"
#include "OrvaneVersion.h"
#include "PortLine.h"
#include "PortTroubles.h"
#include "PosixComPort.h"
#include "ScriptRun.h"
#include "SendOptions.h"
#include "StopSignals.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

using namespace Send;

// A run whose output could not be written failed, whatever else it did.
int withOutputChecked(int status)
{
    if (const int err = OutputError(); err != 0) {
        Tell(std::string("cannot write the output: ") + std::strerror(err));
        return std::max<int>(status, SendFailed);
    }
    return status;
}

int run(const SendOptions &options, StopSignals &stopSignals)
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

    std::unique_ptr<PosixComPort> comPort;
    std::unique_ptr<PortLine> port;
    LineSink sink = [](std::string_view line) { PrintOut(EscapedBytes(line) + '\n'); };
    if (!options.dryRun) {
        comPort = std::make_unique<PosixComPort>();
        port = std::make_unique<PortLine>(*comPort, options.line);
        try {
            port->Open();
        } catch (const EComPort &e) {
            ReportPortError(e, port->portName());
            return SendFailed;
        }
        sink = [&port](std::string_view line) { port->Send(line); };
    }
    const std::string portName = port ? port->portName() : std::string();

    int status = AllSent;
    if (single) {
        status = SendLine(sink, *single, portName);
    } else {
        InputLines input(STDIN_FILENO, stopSignals);
        status = RunScript(input, options, sink, portName, stopSignals);
    }

    if (port) {
        try {
            port->Close();
        } catch (const EComPort &e) {
            ReportPortError(e, portName);
            status = std::max<int>(status, SendFailed);
        }
    }
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    FatalSignals::Install(); // first: StopSignals takes SIGINT, SIGTERM and SIGHUP over
    SetPortHint([](int code, const std::string &port) { return PortErrorHint(code, port, PortChoice::CommandLine); });

    SendOptions options;
    if (const std::string error = ParseArguments(std::vector<std::string>(argv + 1, argv + argc), options);
        !error.empty()) {
        Tell(error);
        std::fputs("Try 'orvane-send --help'.\n", stderr);
        return BadInput;
    }
    if (options.help) {
        PrintOut(UsageText());
        return withOutputChecked(AllSent);
    }
    if (options.version) {
        PrintOut(std::string("orvane-send ") + OrvaneVersion + "\n");
        return withOutputChecked(AllSent);
    }

    StopSignals stopSignals;
    int status = SendFailed;
    try {
        status = run(options, stopSignals);
    } catch (const std::exception &e) {
        ReportError(e.what());
    } catch (...) {
        ReportError("Error happened");
    }
    // A script cut short says so; a single command was sent whole or not at all anyway.
    if (const int signo = stopSignals.stopSignal(); signo != 0 && options.command.empty()) {
        Tell(std::string("stopped by SIG") + sigabbrev_np(signo) + "; every line sent went whole");
        return 128 + signo;
    }
    return withOutputChecked(status);
}
