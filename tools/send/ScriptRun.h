#pragma once

#include "ScriptInput.h"
#include "SendOptions.h"

#include <functional>
#include <string>
#include <string_view>

namespace Send {

// Where a command line goes: the port, or standard output for a dry run. Throws EComPort
// when the line could not be sent whole.
using LineSink = std::function<void(std::string_view line)>;

// Sends one line; says what went wrong and returns SendFailed, or AllSent.
int SendLine(const LineSink &sink, std::string_view line, const std::string &portName, int lineNumber = 0);

// Sends the script's lines in order until its end, the first line that cannot be sent
// (every line with keepGoing), a failed write to the output or a stop. Returns the exit
// status: BadInput when a line was no command, else SendFailed when one could not be sent,
// else AllSent.
int RunScript(ScriptLines &input, const SendOptions &options, const LineSink &sink, const std::string &portName,
              StopRequest &stop);

} // namespace Send
