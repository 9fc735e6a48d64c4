#pragma once

#include "ScriptInput.h"
#include "StopSignals.h"

#include <string>

namespace Send {

// Standard input (or any descriptor) line by line, as it comes. A stop signal ends the wait
// for the next line.
class InputLines : public ScriptLines
{
public:
    InputLines(int fd, StopSignals &stopSignals);

    Next next(std::string &line) override;
    int lineNumber() const override { return m_lineNumber; }
    int error() const override { return m_error; }

private:
    bool takeLine(std::string &line, bool &tooLong, bool &unterminated);

    int m_fd;
    StopSignals &m_stopSignals;
    std::string m_buffer;
    bool m_skippingLongLine = false;
    bool m_atEnd = false;
    int m_lineNumber = 0;
    int m_error = 0;
};

} // namespace Send
