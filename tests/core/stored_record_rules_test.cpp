// The record's rules over a store's values, as every platform's store hands them over: an
// INI file's texts, a registry's texts and numbers.
#include "SettingsRecord.h"
#include "StoredRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

using namespace Settings;

namespace {

// Values as a store that tells texts from numbers holds them, names in any letter case.
class StoredValues : public RecordReader, public RecordWriter
{
public:
    // A name that is not stored yields a default StoredValue, whose kind is Missing. The scan
    // compares lengths first, which keeps std::equal from running past the end of the shorter
    // name.
    StoredValue Value(std::string_view name) const override
    {
        for (const auto &[stored, value] : m_values)
            if (stored.size() == name.size()
                && std::equal(stored.begin(), stored.end(), name.begin(),
                              [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return value;
        return {};
    }
    void SetText(std::string_view name, std::string_view text) override
    {
        set(name, {StoredValue::Kind::Text, std::string(text), 0});
    }
    void SetNumber(std::string_view name, int32_t number) override
    {
        set(name, {StoredValue::Kind::Number, {}, number});
    }

    // Public so that a test can store kinds the writer interface has no call for, such as Other.
    // The map tells letter case apart although Value does not, so a test should store a name in
    // one spelling only.
    void set(std::string_view name, StoredValue value)
    {
        m_values[std::string(name)] = std::move(value);
        // Each call is noted, even for a name already stored, so a value written twice shows up in
        // the order though the map holds it once.
        m_order.emplace_back(name);
    }
    const std::vector<std::string> &order() const { return m_order; }

private:
    std::map<std::string, StoredValue> m_values;
    std::vector<std::string> m_order;
};

StoredValue text(const char *t)
{
    return {StoredValue::Kind::Text, t, 0};
}

TEST(StoredRecordRules, NumbersAndTextsAreTakenWhereEachBelongs)
{
    // Each refused record ends with a custom rate of 9600, even the last, where the rate 250000 is
    // good and only the port has the wrong kind. The number 1LL << 32 is 4294967296, which would
    // become 0 if cut to 32 bits, so the range must be checked before narrowing.
    const struct {
        const char *what;
        StoredValue port;
        StoredValue rate;
        bool loads;
        int32_t customRate;
    } cases[] = {
        {"a rate kept as a number", text("COM7"), {StoredValue::Kind::Number, {}, 250000}, true, 250000},
        {"a rate kept as text", text("COM7"), text(" 31250 "), true, 31250},
        {"a rate with a sign", text("COM7"), text("+31250"), true, 31250},
        {"a rate past 32 bits", text("COM7"), {StoredValue::Kind::Number, {}, 1LL << 32}, false, 9600},
        {"a rate that is no number", text("COM7"), text("fast"), false, 9600},
        {"a rate of another kind", text("COM7"), {StoredValue::Kind::Other, {}, 0}, false, 9600},
        {"a port kept as a number", {StoredValue::Kind::Number, {}, 7}, text("250000"), false, 9600},
    };
    for (const auto &c : cases) {
        StoredValues values;
        // The names differ in case on purpose, and the rate "custom" brings CustomBaudRate into
        // play.
        values.set("PORT", c.port);
        values.set("baudrate", text("custom"));
        values.set("CustomBaudRate", c.rate);
        TComSettings settings;
        EXPECT_EQ(ReadRecord(values, settings), c.loads) << c.what;
        EXPECT_EQ(settings.CustomBaudRate, c.customRate) << c.what;
    }
}

TEST(StoredRecordRules, TheRecordIsWrittenInItsOrderTheCustomRateOnlyForCustom)
{
    TComSettings settings;
    settings.Port = "COM7";
    settings.BaudRate = brCustom;
    settings.CustomBaudRate = 250000;
    StoredValues custom;
    WriteRecord(custom, settings);
    // Equality here covers spelling, sequence and each name being written exactly once.
    EXPECT_EQ(custom.order(), RecordNames());
    EXPECT_EQ(custom.Value("CustomBaudRate").kind, StoredValue::Kind::Number);
    EXPECT_EQ(custom.Value("CustomBaudRate").number, 250000);

    settings.BaudRate = br115200;
    // A fresh store is needed: the first one still holds a CustomBaudRate, which would hide
    // whether this write left it out.
    StoredValues listed;
    WriteRecord(listed, settings);
    EXPECT_EQ(listed.Value("CustomBaudRate").kind, StoredValue::Kind::Missing);
    TComSettings read;
    // A record without the custom rate must still load when a listed rate is stored.
    ASSERT_TRUE(ReadRecord(listed, read));
    EXPECT_EQ(read.Port, "COM7");
    EXPECT_EQ(read.BaudRate, br115200);
}

} // namespace
