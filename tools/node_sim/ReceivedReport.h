#pragma once

#include "LineSplitter.h"

using namespace CommandLineParser; // until the simulator is rewritten around it

#include <string>

// The one line printed for a received piece, without line end:
//   node 10: LED brightness (B) = 200 (0xC8)
//   rejected: 31 30 20 62 20 43 38 20 0D 0A (unknown command code at offset 3)
std::string ReceivedReport(const LineSplitter::Piece &piece, const ParsedLine &parsed);
