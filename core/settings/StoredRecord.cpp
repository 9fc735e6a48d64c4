/*
 * Moves settings to and from a store's values, both ways walking ChoiceKeys() so that names, order
 * and the place of the custom rate agree. Reading turns each text into an index for
 * SetChoiceIndex; writing turns ChoiceIndex back into the text. Settings are filled in place, so
 * values not reached before a failure keep what the caller passed in.
 */
#include "StoredRecord.h"

#include "AsciiText.h"
#include "SettingsRecord.h"

#include <optional>

namespace Settings {

namespace {

// A text, a missing one read as empty; nothing for a value of another kind.
std::optional<std::string> textOf(const RecordReader &values, std::string_view name)
{
    StoredValue value = values.Value(name);
    switch (value.kind) {
    case StoredValue::Kind::Missing:
        return std::string();
    case StoredValue::Kind::Text:
        return std::move(value.text);
    case StoredValue::Kind::Number:
    case StoredValue::Kind::Other:
        break;
    }
    return std::nullopt;
}

// Takes the number stored as a text or as a number. A missing value gives nothing here, while
// textOf reads it as empty.
std::optional<int32_t> integerOf(const RecordReader &values, std::string_view name)
{
    const StoredValue value = values.Value(name);
    int32_t number = 0;
    if (value.kind == StoredValue::Kind::Text && AsciiText::ParseInt32(value.text, number))
        return number;
    // The range is checked before the cast: 2147483648, one past the largest, gives nothing
    // instead of a changed rate.
    if (value.kind == StoredValue::Kind::Number && value.number >= INT32_MIN && value.number <= INT32_MAX)
        return static_cast<int32_t>(value.number);
    return std::nullopt;
}

} // namespace

bool ReadRecord(const RecordReader &values, TComSettings &settings)
{
    const std::optional<std::string> port = textOf(values, PortKey);
    if (!port)
        return false;
    settings.Port = *port;
    for (const ChoiceKey &key : ChoiceKeys()) {
        const std::optional<std::string> text = textOf(values, key.key);
        if (!text)
            return false;
        // A text that matches none of the choices (an empty one included) falls back.
        const int index = IndexOfText(key.texts, *text);
        SetChoiceIndex(settings, key.choice, index < 0 ? key.fallback : index);
        // Tested after SetChoiceIndex, because only then does BaudRate hold the record's choice.
        // Under a listed rate CustomBaudRate stays as it came.
        if (key.choice == Choice::BaudRate && settings.BaudRate == brCustom) {
            const std::optional<int32_t> rate = integerOf(values, CustomBaudRateKey);
            if (!rate)
                return false;
            settings.CustomBaudRate = *rate;
        }
    }
    return true;
}

void WriteRecord(RecordWriter &values, const TComSettings &settings)
{
    values.SetText(PortKey, settings.Port);
    for (const ChoiceKey &key : ChoiceKeys()) {
        // An index outside the list makes at() throw, so no unrelated text is written.
        values.SetText(key.key, key.texts.at(static_cast<std::size_t>(ChoiceIndex(settings, key.choice))));
        if (key.choice == Choice::BaudRate && settings.BaudRate == brCustom)
            values.SetNumber(CustomBaudRateKey, settings.CustomBaudRate);
    }
}

} // namespace Settings
