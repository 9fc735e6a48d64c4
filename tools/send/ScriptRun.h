#pragma once

#include "InputLines.h"
#include "SendOptions.h"
#include "StopSignals.h"

#include <QByteArray>

#include <functional>

namespace Send {

// Where a command line goes: the port, or standard output for a dry run. Throws EComPort
// when the line could not be sent whole.
using LineSink = std::function<void(const QByteArray &line)>;

// Sends one line; says what went wrong and returns SendFailed, or AllSent.
int SendLine(const LineSink &sink, const QByteArray &line, const QString &portName, int lineNumber = 0);

// Sends the script's lines in order until its end, the first line that cannot be sent
// (every line with keepGoing), a failed write to the output or a stop signal. Returns the exit status: BadInput when a
// line was no command, else SendFailed when one could not be sent, else AllSent.
int RunScript(InputLines &input, const SendOptions &options, const LineSink &sink, const QString &portName,
              StopSignals &stopSignals);

} // namespace Send
