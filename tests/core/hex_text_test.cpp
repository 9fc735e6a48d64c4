// The number field's text rules, without a widget.
#include "HexText.h"

#include <gtest/gtest.h>

namespace {

using namespace HexText;

struct TextToValueCase {
    const char *text;
    int radix;
    uint32_t value;
};

TEST(TextToValue, ReadsDigitsAndWrapsWithoutError)
{
    const TextToValueCase cases[] = {
        {"", 16, 0},
        {"0", 16, 0},
        {"10", 16, 16},
        {"FF", 16, 255},
        {"0010", 16, 16},
        {"7FFFFFFF", 16, INT32_MAX},
        {"80000000", 16, 0x80000000u},        // the upper half is as much a number
        {"FFFFFFFF", 16, 0xFFFFFFFFu},        // the largest
        {"1FFFFFFFF", 16, 0xFFFFFFFFu},       // a ninth digit wraps away
        {"123456789", 16, 0x23456789},
        {"255", 10, 255},
        {"4294967296", 10, 0},                // 2^32 wraps to 0
        {"377", 8, 255},
        {"11111111", 2, 255},
        {"a", 16, 42},                        // lower case is no digit: 'a' - 48 - 7
        {":", 16, 10},                        // ':' gives 10, just below the letter shift
        {"G", 16, 16},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextToValue(c.text, c.radix), c.value) << c.text << " radix " << c.radix;
}

TEST(ValueToText, WritesUpperCaseDigitsWithoutLeadingZeros)
{
    const struct {
        uint32_t value;
        int radix;
        const char *text;
    } cases[] = {
        {0, 16, "0"},         {255, 16, "FF"},  {255, 10, "255"},         {255, 8, "377"},
        {255, 2, "11111111"}, {16, 16, "10"},   {INT32_MAX, 16, "7FFFFFFF"}, {0, 2, "0"},
        {0x80000000u, 16, "80000000"},          {0xFFFFFFFFu, 16, "FFFFFFFF"},
        {0xFFFFFFFFu, 10, "4294967295"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValueToText(c.value, c.radix), c.text) << c.value;
}

TEST(ClampValue, KeepsEvery32BitNumberAndTestsTheRangeMinimumFirst)
{
    const struct {
        uint32_t value;
        bool validate;
        int32_t min, max;
        uint32_t expected;
    } cases[] = {
        // without validation every number stands: the upper half is no negative number
        {0xFFFFFFFBu, false, 0, 0, 0xFFFFFFFBu}, {100, false, 0, 0, 100}, {0x80000000u, false, 0, 0, 0x80000000u},
        {100, true, 16, 32, 32},  {3, true, 16, 32, 16},   {20, true, 16, 32, 20},
        // with min > max, values below the minimum become it, everything else the maximum
        {32, true, 32, 16, 16},   {5, true, 32, 16, 32},   {40, true, 32, 16, 16},
        {0xFFFFFFFFu, true, 16, 32, 32}, {0x80000000u, true, 0, INT32_MAX, INT32_MAX},
    };
    for (const auto &c : cases) {
        const Rules range{16, c.validate, c.min, c.max};
        EXPECT_EQ(ClampValue(c.value, range), c.expected)
            << c.value << " validate " << c.validate << " range " << c.min << ".." << c.max;
    }
}

TEST(IsValidText, AcceptsOnlyUpperCaseDigitsOfTheBaseInRange)
{
    const struct {
        const char *text;
        int radix;
        bool validate;
        int32_t min, max;
        bool valid;
    } cases[] = {
        {"", 16, false, 0, 0, true},
        {"01234567", 16, false, 0, 0, true},
        {"89ABCDEF", 16, false, 0, 0, true},
        {"ff", 16, false, 0, 0, false},
        {"1 2", 16, false, 0, 0, false},
        {"G", 16, false, 0, 0, false},
        {"A", 10, false, 0, 0, false},
        {"9", 8, false, 0, 0, false},
        {"2", 2, false, 0, 0, false},
        {"101", 2, false, 0, 0, true},
        {"100", 10, true, 0, 100, true},
        {"1000", 10, true, 0, 100, false},
        {"", 10, true, 1, 100, false},        // empty stands for 0, below the minimum
        {"", 10, true, 0, 100, true},
        {"FFFFFFFF", 16, true, 0, 100, false}, // above the maximum
        {"80000000", 16, true, 0, INT32_MAX, false},
        {"7FFFFFFF", 16, true, 0, INT32_MAX, true},
        {"20", 16, true, 32, 16, false},       // min > max: nothing is in range
        // no digit may take the number past 32 bits; leading zeros add nothing
        {"FFFFFFFF", 16, false, 0, 0, true},
        {"100000000", 16, false, 0, 0, false},
        {"123456789AB", 16, false, 0, 0, false},
        {"000000000FFFFFFFF", 16, false, 0, 0, true},
        {"4294967295", 10, false, 0, 0, true},
        {"4294967296", 10, false, 0, 0, false},
        {"37777777777", 8, false, 0, 0, true},
        {"40000000000", 8, false, 0, 0, false},
        {"111111111111111111111111111111111", 2, false, 0, 0, false}, // 33 bits
    };
    for (const auto &c : cases) {
        const Rules range{c.radix, c.validate, c.min, c.max};
        EXPECT_EQ(IsValidText(c.text, range), c.valid)
            << '"' << c.text << "\" radix " << c.radix << " validate " << c.validate;
    }
}

TEST(IsValidText, RefusesATextLongerThanTheFieldWhole)
{
    // Leading zeros are no digits of the number, but the field holds only so many: a
    // longer text is no number the field could show, not a number cut short.
    const std::string longest = std::string(MaxFieldLength - 2, '0') + "1F";
    EXPECT_TRUE(IsValidText(longest, Rules{}));
    EXPECT_FALSE(IsValidText('0' + longest, Rules{}));
    EXPECT_FALSE(IsValidText(std::string(1 << 20, '0'), Rules{}));
}

TEST(UpperCased, RaisesLettersOnlyAndKeepsEverythingElse)
{
    EXPECT_EQ(UpperCased("1f"), "1F");
    EXPECT_EQ(UpperCased("zz g"), "ZZ G"); // still refused as digits
    EXPECT_EQ(UpperCased(" \u00e9\n09"), " \u00e9\n09");
}

} // namespace
