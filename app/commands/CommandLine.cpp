#include "CommandLine.h"

namespace Commands {

QByteArray FormatCommandLine(uint32_t address, char code, int32_t value)
{
    QByteArray line;
    line.reserve(24);
    line += QByteArray::number(address, 16).toUpper();
    line += ' ';
    line += code;
    line += ' ';
    line += QByteArray::number(static_cast<uint32_t>(value), 16).toUpper();
    line += " \r\n";
    return line;
}

} // namespace Commands
