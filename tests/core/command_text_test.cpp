// The value box's text to a number, and the command line built from the three parts.
#include "CommandLine.h"
#include "ValueConversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace Commands;

namespace {

// Turns EConvertError into nullopt so that a table can compare the result with a plain number: a
// refused text equals no int32_t and shows up as an ordinary mismatch. An exception of another
// type is not caught here and fails the whole test.
std::optional<int32_t> converted(const std::string &text)
{
    try {
        return StrToInt(text);
    } catch (const EConvertError &) {
        return std::nullopt;
    }
}

TEST(StrToInt, ReadsDecimalAndPrefixedHexadecimal)
{
    // Hexadecimal digits fill a 32-bit pattern that is read as signed, and the sign is applied to
    // the result: $FFFFFFFF is -1, so -$FFFFFFFF is 1.
    const struct {
        const char *text;
        int32_t value;
    } cases[] = {
        {"0", 0},
        {"255", 255},
        {"0123", 123},               // a leading 0 is no octal prefix
        {"+7", 7},
        {"-1", -1},
        {"-0", 0},
        {"   42", 42},               // leading spaces are skipped
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"00000000000000000000012", 12},
        {"$ff", 255},
        {"$FF", 255},
        {"x1F", 31},
        {"X1f", 31},
        {"0x10", 16},
        {"0X10", 16},
        {"-$1", -1},                 // the sign applies to hexadecimal too
        {"$FFFFFFFF", -1},           // eight digits are a 32-bit pattern
        {"$80000000", INT32_MIN},
        {"-$FFFFFFFF", 1},
        {"$000000001", 1},           // leading zeros are not significant
        {" -$7fffffff", -INT32_MAX},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(converted(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(StrToInt, RefusesEverythingElseNamingTheWholeText)
{
    const char *cases[] = {
        "", " ", "abc", "12 ", "1 2", "\t12", "12\n", "-", "+", "+-1", "- 1", "$", "x", "0x", "$100000000",
        "2147483648", "-2147483649", "99999999999999999999", "1e3", "1.0", "0b101", "$fg", "0x-1", "--1",
    };
    // Catching by hand instead of through converted() gives access to the message, which must
    // quote the text untrimmed, the trailing space of "12 " included. ADD_FAILURE does not stop
    // the loop, so the remaining texts are still tried.
    for (const char *text : cases) {
        try {
            const int32_t value = StrToInt(text);
            ADD_FAILURE() << '"' << text << "\" converted to " << value;
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.message(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
    EXPECT_FALSE(converted("\u0661\u0662")) << "digits of other scripts are not digits";
    EXPECT_FALSE(converted("\uFF11"));
}

TEST(FormatCommandLine, WritesUpperCaseHexWithoutLeadingZeros)
{
    // Both numbers are written as unsigned 32-bit patterns, so no minus sign appears: -1 becomes
    // FFFFFFFF and INT32_MIN 80000000.
    const struct {
        uint32_t address;
        char code;
        int32_t value;
        const char *line;
    } cases[] = {
        {16, 'P', 0, "10 P 0 \r\n"},
        {16, 'B', 200, "10 B C8 \r\n"},
        {0, 'L', 1, "0 L 1 \r\n"},
        {0xFFFFFFFF, 'M', -1, "FFFFFFFF M FFFFFFFF \r\n"},
        {0x80000000, 'P', 0, "80000000 P 0 \r\n"},
        {0x7FFFFFFF, 'A', INT32_MIN, "7FFFFFFF A 80000000 \r\n"},
        {0xABC, 'I', 0xDEF, "ABC I DEF \r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatCommandLine(c.address, c.code, c.value), c.line) << c.line;
    // Compared byte by byte because the line ends in a space, 0x20, before CR and LF, which is
    // hard to see in a printed string.
    const std::string line = FormatCommandLine(16, 'B', 200);
    EXPECT_EQ(std::vector<unsigned char>(line.begin(), line.end()),
              (std::vector<unsigned char>{0x31, 0x30, 0x20, 0x42, 0x20, 0x43, 0x38, 0x20, 0x0d, 0x0a}));
}

} // namespace
