/*
 * Small text helpers: escapes and the pty mark are resolved on the way in, and raw bytes are made
 * readable on the way out.
 */
#include "Text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

std::string Unescape(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to name and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: out += text[i]; break;
        }
    }
    return out;
}

std::string WithPty(std::string text, const std::string &path)
{
    const std::string mark = "{pty}";
    // The search starts from the front again after each replacement, so `path` must not contain
    // the mark itself.
    for (size_t at; (at = text.find(mark)) != std::string::npos;)
        text.replace(at, mark.size(), path);
    return text;
}

void WriteTextFile(const std::string &path, const std::string &text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings out a failed open or a full disk, which the destructor would swallow.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

std::string Printable(const std::string &bytes)
{
    std::string out;
    // Unsigned, so byte 0x80 prints as \x80 and not as a sign-extended number.
    for (const unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else
            out += char(c);
    }
    return out;
}
