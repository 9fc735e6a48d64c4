// orvane-send's reading of a command given as words, of a script line and of its
// arguments: the same rules as the window's controls, and the messages a user sees.
#include "CommandWords.h"
#include "SendOptions.h"
#include "ValueConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Send;
using Words = std::vector<std::string>;

namespace {

TEST(SendWords, NodeAddressAsTheAddressFieldTakesIt)
{
    const struct {
        std::string text;
        std::optional<uint32_t> address;
    } cases[] = {
        {"10", 16u},
        {"1f", 31u},
        {"1F", 31u},
        {"00000010", 16u},
        {"FFFFFFFF", 0xFFFFFFFFu},
        {"80000000", 0x80000000u},
        {"000000000FFFFFFFF", 0xFFFFFFFFu}, // leading zeros do not count against 32 bits
        {std::string(300, '0') + "1F", std::nullopt}, // more than the address field holds
        {"0", 0u},
        {"100000000", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"1g", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt}, // a full-width digit one
    };
    for (const auto &c : cases)
        EXPECT_EQ(NodeAddressFromText(c.text), c.address) << c.text;
}

TEST(SendWords, CommandByCodeOrCaptionWithoutRegardToCase)
{
    const struct {
        std::string text;
        char code;
    } cases[] = {
        {"P", 'P'}, {"i", 'I'}, {"M", 'M'}, {"a", 'A'}, {"B", 'B'}, {"l", 'L'},
        {"LED brightness", 'B'}, {"led  BRIGHTNESS", 'B'}, {"Main LED On/Off", 'L'},
        {"position in microsteps", 'M'}, {"Parameter", 'P'},
        {"Q", 0}, {"LED", 0}, {"BB", 0}, {"", 0}, {"LED brightness!", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandCodeFor(c.text), c.code) << c.text;
}

TEST(SendWords, WordsMakeTheWindowsLineOrItsMessage)
{
    const struct {
        Words words;
        std::string line;    // empty: refused with the message
        std::string message;
    } cases[] = {
        {{"10", "B", "200"}, "10 B C8 \r\n", {}},
        {{"10", "LED", "brightness", "$c8"}, "10 B C8 \r\n", {}},
        {{"0010", "p", "0"}, "10 P 0 \r\n", {}},
        {{"1f", "M", "-1"}, "1F M FFFFFFFF \r\n", {}},
        {{"ffffffff", "A", "0x7FFFFFFF"}, "FFFFFFFF A 7FFFFFFF \r\n", {}},
        {{"80000000", "P", "0"}, "80000000 P 0 \r\n", {}},
        {{"10", "B", "12x"}, {}, "'12x' is not a valid integer value"},
        {{"10", "B", "2147483648"}, {}, "'2147483648' is not a valid integer value"},
        {{"1x", "B", "1"}, {}, "'1x' is not a valid node address"},
        {{"10", "Brightness", "1"}, {}, "'Brightness' is not a command"},
        {{"10", "B"}, {}, "'10 B' is not a command: it takes ADDR CMD VALUE"},
        {{"10", "B", "200", "extra"}, {}, "'extra' is one word too many: a command is ADDR CMD VALUE"},
        {{"10", "LED", "brightness", "200", "half", "on"},
         {},
         "'half on' are 2 words too many: a command is ADDR CMD VALUE"},
        {{"10", "Main", "LED", "On/Off", "1", "0"}, {}, "'0' is one word too many: a command is ADDR CMD VALUE"},
        {{"10", "LED", "bright", "200"}, {}, "'LED bright' is not a command"},
    };
    for (const auto &c : cases) {
        std::string what;
        for (const std::string &word : c.words)
            what += word + ' ';
        try {
            EXPECT_EQ(CommandLineFromWords(c.words), c.line) << what;
            EXPECT_TRUE(c.message.empty()) << what << ": taken, yet it should be refused";
        } catch (const EOrvane &e) {
            EXPECT_EQ(e.message(), c.message) << what;
        }
    }
}

TEST(SendWords, ScriptLinesSkipBlanksAndComments)
{
    const struct {
        std::string line;
        std::optional<Words> words;
    } cases[] = {
        {"10 B 200", Words{"10", "B", "200"}},
        {"  10\tLED brightness   200  ", Words{"10", "LED", "brightness", "200"}},
        {"10 B 200 # half on", Words{"10", "B", "200"}},
        {"10 B 200 #", Words{"10", "B", "200"}},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"# 10 B 200", std::nullopt},
        {"   #comment", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScriptLineWords(c.line), c.words) << c.line;
}

TEST(SendWords, EscapedBytesShowEveryByte)
{
    EXPECT_EQ(EscapedBytes("10 B C8 \r\n"), "10 B C8 \\r\\n");
    EXPECT_EQ(EscapedBytes(std::string("a\\b\t\x00\x1b\x7f\xff", 8)), "a\\\\b\\t\\x00\\x1B\\x7F\\xFF");
}

TEST(SendArguments, ReadsOptionsAndTheCommand)
{
    SendOptions o;
    ASSERT_EQ(ParseArguments({"--port", "ttyUSB1", "--baud=115200", "--parity", "ODD", "--delay", "50",
                              "--keep-going", "--dry-run", "10", "B", "-1"},
                             o),
              "");
    EXPECT_EQ(o.line.port, "ttyUSB1");
    EXPECT_EQ(o.line.baudRate, "115200");
    EXPECT_EQ(o.line.parity, "ODD");
    EXPECT_EQ(o.line.dataBits, std::nullopt) << "what is not given stays as stored";
    EXPECT_EQ(o.delayMs, 50);
    EXPECT_TRUE(o.keepGoing);
    EXPECT_TRUE(o.dryRun);
    EXPECT_EQ(o.command, (Words{"10", "B", "-1"})) << "a negative value is no option";
    EXPECT_EQ(o.waitSeconds, std::nullopt) << "no wait unless asked for";
    EXPECT_FALSE(o.log);

    ASSERT_EQ(ParseArguments({"--wait=30", "--log"}, o), "");
    EXPECT_EQ(o.waitSeconds, 30);
    EXPECT_TRUE(o.log);

    ASSERT_EQ(ParseArguments({"--", "10", "--weird", "1"}, o), "");
    EXPECT_EQ(o.command, (Words{"10", "--weird", "1"}));
    ASSERT_EQ(ParseArguments({}, o), "");
    EXPECT_TRUE(o.command.empty()) << "no command: a script on standard input";
}

TEST(SendArguments, SaysWhatIsWrong)
{
    const struct {
        Words args;
        std::string error;
    } cases[] = {
        {{"--frob"}, "unknown option '--frob'"},
        {{"--baud"}, "--baud needs a value"},
        {{"--baud", "fast"}, "--baud fast (a rate in bits per second, such as 9600)"},
        {{"--baud", "0"}, "--baud 0 (a rate in bits per second, such as 9600)"},
        {{"--data-bits", "9"}, "--data-bits 9 (one of 5, 6, 7, 8)"},
        {{"--stop-bits=3"}, "--stop-bits 3 (one of 1, 1.5, 2)"},
        {{"--parity", "n"}, "--parity n (one of None, Odd, Even, Mark, Space)"},
        {{"--flow-control", "rts"}, "--flow-control rts (one of Hardware, Software, None, Custom)"},
        {{"--port="}, "--port '' (a device name or path)"},
        {{"--delay", "-5"}, "--delay -5 (milliseconds, 0 to 3600000)"},
        {{"--delay", "1s"}, "--delay 1s (milliseconds, 0 to 3600000)"},
        {{"--wait"}, "--wait needs a value"},
        {{"--wait", "1.5"}, "--wait 1.5 (seconds, 0 to 86400)"},
        {{"--wait", "86401"}, "--wait 86401 (seconds, 0 to 86400)"},
        {{"10", "B"}, "a command is ADDR CMD VALUE, as in: orvane-send 10 B 200"},
    };
    for (const auto &c : cases) {
        SendOptions o;
        EXPECT_EQ(ParseArguments(c.args, o), c.error) << (c.args.empty() ? std::string() : c.args.front());
    }
}

} // namespace
