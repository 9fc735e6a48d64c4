#pragma once

#include "WireLine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace WireReader {

// Cuts a received byte stream into lines at LF. It never holds more than MaxLineLength
// bytes, whatever arrives: a line whose LF does not come within that many bytes is handed
// on once, cut, and the rest of it up to the next LF is dropped.
class LineSplitter
{
public:
    enum class Kind {
        Line,       // ends in LF
        TooLong,    // the first MaxLineLength bytes of a line without LF in them
        Unfinished, // what the stream ended in, without LF
    };
    struct Piece {
        Kind kind;
        std::string bytes;
    };

    std::vector<Piece> feed(std::string_view bytes);

    // The unfinished line the stream ended in, if any; the splitter starts afresh.
    std::optional<Piece> finish();

    // Bytes of the unfinished line held now.
    std::size_t held() const { return m_line.size(); }

private:
    std::string m_line;
    bool m_dropping = false; // the rest of a line too long, up to its LF
};

// What a piece holds: a cut piece is a line too long, whatever its first bytes say.
ParsedLine ParsePiece(const LineSplitter::Piece &piece);

} // namespace WireReader
