#include "LineSplitter.h"

namespace WireReader {

std::vector<LineSplitter::Piece> LineSplitter::feed(std::string_view bytes)
{
    std::vector<Piece> pieces;
    for (const char c : bytes) {
        if (m_dropping) {
            m_dropping = c != '\n';
            continue;
        }
        m_line += c;
        if (c == '\n') {
            pieces.push_back({Kind::Line, std::move(m_line)});
            m_line.clear();
        } else if (m_line.size() == MaxLineLength) {
            // Even an LF next would make the line too long: report it now, not when (or if)
            // its LF comes.
            pieces.push_back({Kind::TooLong, std::move(m_line)});
            m_line.clear();
            m_dropping = true;
        }
    }
    return pieces;
}

std::optional<LineSplitter::Piece> LineSplitter::finish()
{
    m_dropping = false; // its start was reported when it was cut
    if (m_line.empty())
        return std::nullopt;
    Piece rest{Kind::Unfinished, std::move(m_line)};
    m_line.clear();
    return rest;
}

ParsedLine ParsePiece(const LineSplitter::Piece &piece)
{
    if (piece.kind == LineSplitter::Kind::TooLong) {
        ParsedLine parsed;
        parsed.fault = LineFault::TooLong;
        parsed.offset = MaxLineLength;
        return parsed;
    }
    return Parse(piece.bytes);
}

} // namespace WireReader
