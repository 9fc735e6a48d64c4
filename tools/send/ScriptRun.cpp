#include "ScriptRun.h"

#include "CommandWords.h"
#include "Messages.h"

#include <algorithm>
#include <cstring>

namespace Send {

int SendLine(const LineSink &sink, const QByteArray &line, const QString &portName, int lineNumber)
{
    try {
        sink(line);
        return AllSent;
    } catch (const EComPort &e) {
        ReportPortError(e, portName, lineNumber);
        return SendFailed;
    }
}

int RunScript(InputLines &input, const SendOptions &options, const LineSink &sink, const QString &portName,
              StopSignals &stopSignals)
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
        QString text;
        const InputLines::Next next = input.next(text);
        if (next == InputLines::Next::End || next == InputLines::Next::Stopped)
            break;
        if (next == InputLines::Next::ReadError) {
            ReportError(QStringLiteral("Cannot read the input: %1").arg(QString::fromLocal8Bit(std::strerror(input.error()))));
            failed(BadInput);
            break;
        }
        if (next == InputLines::Next::TooLong) {
            ReportError(QStringLiteral("The line is longer than %1 bytes").arg(InputLines::MaxLineBytes), input.lineNumber());
            if (failed(BadInput))
                break;
            continue;
        }
        const std::optional<QStringList> words = ScriptLineWords(text);
        if (!words)
            continue;
        if (next == InputLines::Next::Unterminated) {
            // Perhaps 10 P 12 of a 10 P 123 whose producer died: never sent.
            Report(QStringLiteral("no line end: the input may have been cut"), input.lineNumber());
            failed(BadInput);
            break;
        }

        QByteArray line;
        try {
            line = CommandLineFromWords(*words);
        } catch (const EOrvane &e) { // no command, or a value that is no number
            ReportError(e.message(), input.lineNumber());
            if (failed(BadInput))
                break;
            continue;
        }
        if (sentBefore && options.delayMs > 0 && !options.dryRun
            && stopSignals.wait(-1, options.delayMs) == StopSignals::Wait::Stopped)
            break;
        sentBefore = true;
        if (SendLine(sink, line, portName, input.lineNumber()) != AllSent && failed(SendFailed))
            break;
        if (stopSignals.stopSignal() != 0)
            break;
    }
    return status;
}

} // namespace Send
