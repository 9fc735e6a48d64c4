#pragma once

#include "ChunkedLines.h"
#include "ConsoleStop.h"

#include <memory>

namespace Send {

// Standard input line by line, as it comes, whatever it is (a pipe, a file, the console).
// A pipe cannot be waited on beside a stop, so a thread of its own reads it and hands the
// bytes over; a stop ends the wait at once, and the thread, perhaps still inside a read
// that never returns, ends with the process.
class StdinLines : public ChunkedLines
{
public:
    explicit StdinLines(ConsoleStop &stop);
    ~StdinLines() override;

protected:
    Chunk readChunk(std::string &chunk, int &error) override;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    ConsoleStop &m_stop;
};

} // namespace Send
