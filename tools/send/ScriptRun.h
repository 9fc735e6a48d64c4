#pragma once

#include "EComPort.h"
#include "ScriptInput.h"
#include "SendOptions.h"

#include <functional>
#include <string>
#include <string_view>

namespace Send {

// Where a command line goes: the port, or standard output for a dry run. Throws EComPort
// when the line could not be sent whole.
using LineSink = std::function<void(std::string_view line)>;

// What a sink raises when its device went away during the line: the line is not sent
// again (part of it may have reached the node), and the script goes on after it once the
// device is back (orvane-send --wait).
class ELineCutByLoss : public EComPort
{
public:
    explicit ELineCutByLoss(const EComPort &cut) : EComPort(cut) {}
};

// Sends one line; says what went wrong and returns SendFailed (WaitRanOut when a wait for
// the port ran out), or AllSent. cutByLoss, when given, tells a line the device's loss cut.
int SendLine(const LineSink &sink, std::string_view line, const std::string &portName, int lineNumber = 0,
             bool *cutByLoss = nullptr);

// Sends the script's lines in order until its end, the first line that cannot be sent
// (every line with keepGoing), a failed write to the output or a stop. Returns the exit
// status: BadInput when a line was no command, else SendFailed when one could not be sent,
// else AllSent.
int RunScript(ScriptLines &input, const SendOptions &options, const LineSink &sink, const std::string &portName,
              StopRequest &stop);

} // namespace Send
