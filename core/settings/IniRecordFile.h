#pragma once

#include "ComTypes.h"

#include <string>

// The stored settings record in an INI settings file's bytes: read and written by the
// record's rules (StoredRecord), with the file's own rules on top. A platform that keeps
// the record in a file (POSIX) reads and replaces the file; this is what the bytes mean.
namespace IniRecordFile {

// Reads the record from the group of that name in any letter case (IniDocument says which
// spelling). False when the file is damaged where the record lives (a group header left open,
// a line of the group that is no value) or a value cannot be used; the values read before
// the failure set. Damage in other groups does not stop the record being read.
bool Load(const std::string &bytes, const std::string &group, TComSettings &settings);

enum class Composed {
    Done,
    Damaged, // no line of it can be trusted to stay as it was: the file is to be replaced
};

// The file's new bytes: the record written over the old one, in one group of one spelling,
// one spelling per name, and every other line, value and group as it was. A file that is
// damaged anywhere, or that cannot be written so without another value reading otherwise
// (a hand-written line that runs on over its line end), is Damaged.
Composed Compose(const std::string &before, const std::string &group, const TComSettings &settings, std::string &after);

// Empty, or holding the group in any letter case: a file the record may be written into
// when a link leads to it.
bool ReadsAsSettings(const std::string &bytes, const std::string &group);

} // namespace IniRecordFile
