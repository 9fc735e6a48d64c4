#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One value of the stored settings record as a platform's store holds it: a line of an INI
// file, a registry value. The record's rules (its names, order, fallbacks, what is written
// when) are StoredRecord's, the same on every platform; a store only finds and keeps values.
struct StoredValue {
    enum class Kind {
        Missing, // no value of that name
        Text,    // a text (UTF-8)
        Number,  // a number the store keeps as one (a registry DWORD)
        Other,   // a value of another kind (bytes, a list, a serialized variant)
    };

    Kind kind = Kind::Missing;
    std::string text;   // Kind::Text
    int64_t number = 0; // Kind::Number
};

// The values of one record, found by name without regard to letter case.
class RecordReader
{
public:
    virtual ~RecordReader() = default;

    virtual StoredValue Value(std::string_view name) const = 0;
};

// Where one record is written. A store keeps one spelling per name: setting a name replaces
// the value under any spelling of it.
class RecordWriter
{
public:
    virtual ~RecordWriter() = default;

    virtual void SetText(std::string_view name, std::string_view text) = 0;
    virtual void SetNumber(std::string_view name, int32_t number) = 0;
};
