/*
 * Writes lines to stdout, flushing each, and messages under the program's name to stderr.
 */
#include "SimOutput.h"

#include <cstdio>

bool PrintLine(const std::string &line)
{
    return std::fputs(line.c_str(), stdout) >= 0 && std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
}

void Tell(const std::string &text)
{
    std::fprintf(stderr, "orvane-node-sim: %s\n", text.c_str());
}
