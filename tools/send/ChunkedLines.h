#pragma once

#include "ScriptInput.h"

#include <string>

namespace Send {

// Script lines cut from the input as it comes, in chunks of whatever size the system hands
// over; each system says only how it waits for and reads a chunk (readChunk). One UTF-8 byte
// order mark at the very start is skipped.
class ChunkedLines : public ScriptLines
{
public:
    Next next(std::string &line) final;
    int lineNumber() const final { return m_lineNumber; }
    int error() const final { return m_error; }

protected:
    enum class Chunk { Read, End, Stopped, Failed };

    // Waits for the next bytes, a stop or the input's end, and appends what came to chunk;
    // Failed sets error to an errno value.
    virtual Chunk readChunk(std::string &chunk, int &error) = 0;

private:
    bool skipByteOrderMark(); // false while the first bytes may still be one
    bool takeLine(std::string &line, bool &tooLong, bool &unterminated);

    std::string m_buffer;
    bool m_skippingLongLine = false;
    bool m_atEnd = false;
    bool m_startTaken = false; // the byte order mark, if any, is gone
    int m_lineNumber = 0;
    int m_error = 0;
};

} // namespace Send
