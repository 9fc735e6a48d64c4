#pragma once

#include <string>

// Windows's own reg.exe, run from a test as a user would run it, to read back what a test
// wrote through a program that is not ours. Each run costs a start of a program.
namespace RegTool {

// `reg query KEY` as printed, one value a line ("Port REG_SZ COM7", white space collapsed),
// sorted as TestRegistry::Values sorts; "" when the key is not there.
std::string Query(const std::string &key);

} // namespace RegTool
