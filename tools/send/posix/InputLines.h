#pragma once

#include "ChunkedLines.h"
#include "StopSignals.h"

namespace Send {

// Standard input (or any descriptor) line by line, as it comes. A stop signal ends the wait
// for the next line.
class InputLines : public ChunkedLines
{
public:
    InputLines(int fd, StopSignals &stopSignals);

protected:
    Chunk readChunk(std::string &chunk, int &error) override;

private:
    int m_fd;
    StopSignals &m_stopSignals;
};

} // namespace Send
