#include "Messages.h"

#include "PortErrorHint.h"

#include <cerrno>
#include <cstdio>

namespace Send {

namespace {

int outputError = 0;

void noteResult(int result)
{
    if (result == EOF && outputError == 0)
        outputError = errno != 0 ? errno : EIO;
}

void printLine(const QString &text)
{
    noteResult(std::fputs((Printable(text) + u'\n').toUtf8().constData(), stderr));
}

QString linePrefix(int lineNumber)
{
    return lineNumber > 0 ? QStringLiteral("line %1: ").arg(lineNumber) : QString();
}

} // namespace

QString Printable(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            shown += c;
    }
    return shown;
}

void ReportError(const QString &message, int lineNumber)
{
    Report(QStringLiteral("Error: ") + message, lineNumber);
}

void Report(const QString &text, int lineNumber)
{
    printLine(linePrefix(lineNumber) + text);
}

void ReportPortError(const EComPort &error, const QString &portName, int lineNumber)
{
    ReportError(error.message(), lineNumber);
    if (const QString hint = PortErrorHint(error.errorCode(), portName, PortChoice::CommandLine);
        !hint.isEmpty())
        printLine(hint);
}

void Tell(const QString &text)
{
    printLine(QStringLiteral("orvane-send: ") + text);
}

void PrintOut(const QString &text)
{
    noteResult(std::fputs(text.toUtf8().constData(), stdout));
    noteResult(std::fflush(stdout));
}

int OutputError()
{
    return outputError;
}

} // namespace Send
