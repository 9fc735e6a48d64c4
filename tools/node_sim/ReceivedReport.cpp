/*
 * Builds the text for one received piece: a good command by address, name, code and value,
 * anything else by its bytes and its fault.
 */
#include "ReceivedReport.h"

#include <cstdio>

namespace {

std::string hex(uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

std::string hexBytes(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Unsigned before the shift, as a negative char would index outside the table: 0x0D gives
        // 0 and 13, "0D".
        const auto b = static_cast<unsigned char>(c);
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

} // namespace

std::string ReceivedReport(const LineSplitter::Piece &piece, const ParsedLine &parsed)
{
    if (parsed.ok()) {
        const NodeCommand &c = parsed.command;
        return "node " + hex(c.address) + ": " + std::string(c.name) + " (" + c.code
               + ") = " + std::to_string(c.signedValue()) + " (0x" + hex(c.value) + ")";
    }
    std::string text = "rejected: " + hexBytes(piece.bytes);
    // An overlong piece gets the length limit in place of an offset, and the dots show that the
    // bytes listed are not the whole line.
    if (piece.kind == LineSplitter::Kind::TooLong)
        return text + " ... (" + std::string(FaultText(parsed.fault)) + ": no LF within "
               + std::to_string(MaxLineLength) + " bytes; the rest up to the next LF is dropped)";
    return text + " (" + std::string(FaultText(parsed.fault)) + " at offset " + std::to_string(parsed.offset) + ")";
}
