// orvane-send: sends command lines to a motor-controller node from the command line or a
// script, as the window sends them, for benches run by scripts.
#include "CommandWords.h"
#include "FatalSignals.h"
#include "InputLines.h"
#include "Messages.h"
#include "OrvaneVersion.h"
#include "PortLine.h"
#include "ScriptRun.h"
#include "SendOptions.h"
#include "StopSignals.h"

#include <QCoreApplication>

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
        Tell(QStringLiteral("cannot write the output: %1").arg(QString::fromLocal8Bit(std::strerror(err))));
        return std::max<int>(status, SendFailed);
    }
    return status;
}

int run(const SendOptions &options, StopSignals &stopSignals)
{
    // A command on the arguments is checked before the port is touched.
    std::optional<QByteArray> single;
    if (!options.command.isEmpty()) {
        try {
            single = CommandLineFromWords(options.command);
        } catch (const EOrvane &e) {
            ReportError(e.message());
            return BadInput;
        }
    }

    std::unique_ptr<PortLine> port;
    LineSink sink = [](const QByteArray &line) { PrintOut(EscapedBytes(line) + u'\n'); };
    if (!options.dryRun) {
        port = std::make_unique<PortLine>(options.line);
        try {
            port->Open();
        } catch (const EComPort &e) {
            ReportPortError(e, port->portName());
            return SendFailed;
        }
        sink = [&port](const QByteArray &line) { port->Send(line); };
    }
    const QString portName = port ? port->portName() : QString();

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
    QCoreApplication app(argc, argv); // the port notices arriving bytes through its events
    QCoreApplication::setApplicationName(QStringLiteral("orvane-send"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(OrvaneVersion));

    SendOptions options;
    if (const QString error = ParseArguments(QCoreApplication::arguments().mid(1), options); !error.isEmpty()) {
        Tell(error);
        std::fputs("Try 'orvane-send --help'.\n", stderr);
        return BadInput;
    }
    if (options.help) {
        PrintOut(UsageText());
        return withOutputChecked(AllSent);
    }
    if (options.version) {
        PrintOut(QStringLiteral("orvane-send %1\n").arg(QString::fromLatin1(OrvaneVersion)));
        return withOutputChecked(AllSent);
    }

    StopSignals stopSignals;
    int status = SendFailed;
    try {
        status = run(options, stopSignals);
    } catch (const std::exception &e) {
        ReportError(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportError(QStringLiteral("Error happened"));
    }
    // A script cut short says so; a single command was sent whole or not at all anyway.
    if (const int signo = stopSignals.stopSignal(); signo != 0 && options.command.isEmpty()) {
        Tell(QStringLiteral("stopped by SIG%1; every line sent went whole").arg(QString::fromLatin1(sigabbrev_np(signo))));
        return 128 + signo;
    }
    return withOutputChecked(status);
}
