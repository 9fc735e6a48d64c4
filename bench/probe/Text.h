#pragma once

#include <string>

// "\n", "\r", "\t" and "\\" in command-line arguments become the characters they name.
std::string Unescape(const std::string &text);

// Every "{pty}" in `text` becomes `path`.
std::string WithPty(std::string text, const std::string &path);

// Writes the file, making its folders first; throws on failure.
void WriteTextFile(const std::string &path, const std::string &text);

// For messages: control characters shown as escapes.
std::string Printable(const std::string &bytes);
