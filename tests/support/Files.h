#pragma once

#include <map>
#include <string>

// Files as a test sets them up and looks at them.
namespace Files {

// The file's bytes; "" when it cannot be read.
std::string Contents(const std::string &path);

// Writes the file whole (making its folder); throws std::runtime_error when it cannot.
void Write(const std::string &path, const std::string &bytes);

// Every entry under a folder, by its path there: a file's contents, where a link leads
// ("-> target"), "<folder>", or "<unreadable>".
std::map<std::string, std::string> Snapshot(const std::string &folder);

bool IsLink(const std::string &path);
bool Exists(const std::string &path); // the path itself, a link to nothing included

} // namespace Files
