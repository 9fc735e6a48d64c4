// The simulated node's command-line parser against the tool's own formatter: a line is
// accepted exactly when the tool could have written it, and it reads back as what was written.
#include "WireLine.h"
#include "LineSplitter.h"
#include "CommandLine.h"
#include "CommandTable.h"

#include <cstdlib>
#include <string>

using namespace Commands;

using namespace WireReader;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Whether the line is "<hex> <code> <hex> \r\n" as written by hand, with no leading zeros
// and upper-case digits only.
bool modelAccepts(const std::string &line)
{
    size_t pos = 0;
    auto number = [&] {
        const size_t start = pos;
        while (pos < line.size() && ((line[pos] >= '0' && line[pos] <= '9') || (line[pos] >= 'A' && line[pos] <= 'F')))
            ++pos;
        const size_t n = pos - start;
        return n >= 1 && n <= 8 && !(n > 1 && line[start] == '0');
    };
    auto expect = [&](char c) { return pos < line.size() && line[pos++] == c; };
    if (!number() || !expect(' '))
        return false;
    if (pos >= line.size() || CommandCodes.find(line[pos++]) == std::string_view::npos)
        return false;
    if (!expect(' ') || !number() || !expect(' ') || !expect('\r') || !expect('\n'))
        return false;
    return pos == line.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string line(reinterpret_cast<const char *>(data), size);
    const ParsedLine parsed = Parse(line);
    check(parsed.ok() == modelAccepts(line));
    if (parsed.ok()) {
        const std::string written = FormatCommandLine(parsed.command.address, parsed.command.code,
                                                      parsed.command.signedValue());
        check(written == line);
    } else {
        check(parsed.offset <= line.size());
        check(!FaultText(parsed.fault).empty());
    }

    // Fed in pieces of any size, the splitter never holds more than a line's worth and
    // hands on whole lines only.
    LineSplitter splitter;
    const size_t step = size ? 1 + data[0] % 16 : 1;
    for (size_t at = 0; at < line.size(); at += step) {
        for (const auto &piece : splitter.feed(std::string_view(line).substr(at, step))) {
            check(piece.bytes.size() <= MaxLineLength);
            check(piece.kind != LineSplitter::Kind::Line || piece.bytes.back() == '\n');
        }
        check(splitter.held() <= MaxLineLength);
    }
    return 0;
}
