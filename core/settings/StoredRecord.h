#pragma once

#include "ComTypes.h"
#include "RecordValues.h"

// The stored settings record read and written over a store's values, the same rules on
// every platform: the record's names, their order, the fallbacks and what is written when.
namespace Settings {

// Reads the record value by value in its order: Port, BaudRate (then CustomBaudRate when the
// rate is Custom), StopBits, DataBits, Parity, FlowControl. A missing text reads as empty;
// a text that matches no choice falls back. False at the first value that cannot be used (a
// value of another kind; a custom rate missing or no 32-bit integer), the values read before
// it set.
bool ReadRecord(const RecordReader &values, TComSettings &settings);

// Writes the record in its order; CustomBaudRate only when the rate is Custom.
void WriteRecord(RecordWriter &values, const TComSettings &settings);

} // namespace Settings
