#include "IniRecordFile.h"

#include "AsciiText.h"
#include "IniDocument.h"
#include "SettingsRecord.h"
#include "StoredRecord.h"

#include <algorithm>

namespace IniRecordFile {

namespace {

// The record's group as a reader of its values.
class GroupReader : public RecordReader
{
public:
    GroupReader(const IniDocument &doc, std::string spelling) : m_doc(doc), m_spelling(std::move(spelling)) {}

    StoredValue Value(std::string_view name) const override
    {
        const IniDocument::Value value = m_doc.ValueIn(m_spelling, name);
        switch (value.kind) {
        case IniDocument::Value::Kind::Missing:
            return {};
        case IniDocument::Value::Kind::Text:
        case IniDocument::Value::Kind::List: // a by-id path may hold a comma: the text as written
            return {StoredValue::Kind::Text, value.text, 0};
        case IniDocument::Value::Kind::Other:
            break;
        }
        return {StoredValue::Kind::Other, {}, 0};
    }

private:
    const IniDocument &m_doc;
    std::string m_spelling;
};

// The record's values as lines, in the record's order; numbers as their digits.
class EntryWriter : public RecordWriter
{
public:
    void SetText(std::string_view name, std::string_view text) override
    {
        entries.push_back({std::string(name), IniEscaping::EscapedText(text)});
        texts.emplace_back(name, text);
    }
    void SetNumber(std::string_view name, int32_t number) override
    {
        entries.push_back({std::string(name), std::to_string(number)});
        texts.emplace_back(name, std::to_string(number));
    }

    std::vector<IniDocument::Entry> entries;
    std::vector<std::pair<std::string, std::string>> texts; // what each reads back as
};

// What every group but the record's holds, value by value, as a reader finds it.
std::vector<std::string> valuesOutside(const IniDocument &doc, const std::string &group)
{
    std::vector<std::string> values;
    for (const auto &[spelling, name] : doc.Names()) {
        if (AsciiText::EqualsIgnoringCase(spelling, group))
            continue;
        const IniDocument::Value value = doc.ValueIn(spelling, name);
        values.push_back(spelling + '\0' + name + '\0' + std::to_string(static_cast<int>(value.kind)) + '\0' + value.text);
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace

bool Load(const std::string &bytes, const std::string &group, TComSettings &settings)
{
    const IniDocument doc(bytes);
    // With nothing stored, every value reads as missing.
    const std::optional<std::string> spelling = doc.SpellingOf(group);
    const bool read = Settings::ReadRecord(GroupReader(doc, spelling.value_or(group)), settings);
    return read && doc.HeadersClosed() && (!spelling || doc.GroupIntact(*spelling));
}

Composed Compose(const std::string &before, const std::string &group, const TComSettings &settings, std::string &after)
{
    const IniDocument doc(before);
    if (!doc.Intact())
        return Composed::Damaged;
    EntryWriter record;
    Settings::WriteRecord(record, settings);
    after = doc.WithGroup(group, record.entries, Settings::RecordNames());

    // The new bytes are read back before they are trusted: the record as written, every
    // other value as it was.
    const IniDocument written(after);
    TComSettings readBack;
    if (!written.Intact() || written.SpellingOf(group) != group || !Load(after, group, readBack)
        || valuesOutside(written, group) != valuesOutside(doc, group))
        return Composed::Damaged;
    for (const auto &[name, text] : record.texts)
        if (const IniDocument::Value value = written.ValueIn(group, name);
            value.kind != IniDocument::Value::Kind::Text || value.text != text)
            return Composed::Damaged;
    return Composed::Done;
}

bool ReadsAsSettings(const std::string &bytes, const std::string &group)
{
    return AsciiText::Trimmed(bytes).empty() || IniDocument(bytes).SpellingOf(group).has_value();
}

} // namespace IniRecordFile
