#pragma once

#include "StopSignals.h"

#include <QByteArray>
#include <QString>

namespace Send {

// Standard input (or any descriptor) line by line, as it comes: a script piped in from a
// slow program is sent while it is still being written. A stop signal ends the wait for
// the next line.
class InputLines
{
public:
    // Longer lines are no command; they are skipped, not kept in memory.
    static constexpr qsizetype MaxLineBytes = 4096;

    InputLines(int fd, StopSignals &stopSignals);

    // Unterminated: the input ended inside this line, before its LF. A producer that died
    // mid-line leaves one, so it may be the start of another command.
    enum class Next { Line, TooLong, Unterminated, End, Stopped, ReadError };

    // The next line without its LF (or CR LF), decoded as UTF-8; its number counts from 1.
    // ReadError leaves the errno in error().
    Next next(QString &line);

    int lineNumber() const { return m_lineNumber; }
    int error() const { return m_error; }

private:
    bool takeLine(QString &line, bool &tooLong, bool &unterminated);

    int m_fd;
    StopSignals &m_stopSignals;
    QByteArray m_buffer;
    bool m_skippingLongLine = false;
    bool m_atEnd = false;
    int m_lineNumber = 0;
    int m_error = 0;
};

} // namespace Send
