#include "ScriptRun.h"

#include "CommandWords.h"
#include "Messages.h"
#include "PortWait.h"

#include "EComPort.h"

#include <algorithm>
#include <cstring>

namespace Send {

int SendLine(const LineSink &sink, std::string_view line, const std::string &portName, int lineNumber,
             bool *cutByLoss)
{
    try {
        sink(line);
        return AllSent;
    } catch (const EPortWaitEnded &e) {
        if (e.stopped())
            return SendFailed;
        ReportError(e.message(), lineNumber);
        Tell(e.detail());
        return WaitRanOut;
    } catch (const EComPort &e) {
        ReportPortError(e, portName, lineNumber);
        if (cutByLoss)
            *cutByLoss = dynamic_cast<const ELineCutByLoss *>(&e) != nullptr;
        return SendFailed;
    }
}

int RunScript(ScriptLines &input, const SendOptions &options, const LineSink &sink, const std::string &portName,
              StopRequest &stop)
{
    int status = AllSent;
    bool sentBefore = false;
    const auto failed = [&status, &options](int lineStatus) {
        status = std::max(status, lineStatus); // a script to fix outranks a send that failed
        return !options.keepGoing;
    };

    for (;;) {
        // Nothing can be told once the output fails: the script ends, after the line it was on.
        if (OutputError() != 0) {
            status = std::max<int>(status, SendFailed);
            break;
        }
        std::string text;
        const ScriptLines::Next next = input.next(text);
        if (next == ScriptLines::Next::End || next == ScriptLines::Next::Stopped)
            break;
        if (next == ScriptLines::Next::ReadError) {
            ReportError(std::string("Cannot read the input: ") + std::strerror(input.error()));
            failed(BadInput);
            break;
        }
        if (next == ScriptLines::Next::TooLong) {
            ReportError("The line is longer than " + std::to_string(ScriptLines::MaxLineBytes) + " bytes",
                        input.lineNumber());
            if (failed(BadInput))
                break;
            continue;
        }
        const std::optional<std::vector<std::string>> words = ScriptLineWords(text);
        if (!words)
            continue;
        if (next == ScriptLines::Next::Unterminated) {
            // Perhaps 10 P 12 of a 10 P 123 whose producer died: never sent.
            Report("no line end: the input may have been cut", input.lineNumber());
            failed(BadInput);
            break;
        }

        std::string line;
        try {
            line = CommandLineFromWords(*words);
        } catch (const EOrvane &e) { // no command, or a value that is no number
            ReportError(e.message(), input.lineNumber());
            if (failed(BadInput))
                break;
            continue;
        }
        if (sentBefore && options.delayMs > 0 && !options.dryRun && !stop.Pause(options.delayMs))
            break;
        sentBefore = true;
        bool cutByLoss = false;
        const int sent = SendLine(sink, line, portName, input.lineNumber(), &cutByLoss);
        if (sent == WaitRanOut) {
            status = std::max(status, sent);
            break;
        }
        if (sent != AllSent && failed(SendFailed) && !cutByLoss)
            break;
        if (stop.Requested())
            break;
    }
    return status;
}

} // namespace Send
