// The settings file's text as every earlier version wrote and read it: what a value reads
// as, what makes a file damaged, and a group written anew with everything else left as it was.
#include "IniDocument.h"
#include "IniRecordFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = IniDocument::Value::Kind;

// Puts the line into a group G of its own and asks for k, so a row of the table must bring its own
// name. A row with another name, such as x=1, comes back as Missing.
IniDocument::Value valueOf(const std::string &line)
{
    const IniDocument doc("[G]\n" + line + "\n");
    return doc.ValueIn("G", "k");
}

TEST(IniDocument, ValuesReadAsTheyWereWritten)
{
    // Some expected literals are written in two pieces because a C++ escape would take the next
    // character with it: \x01 directly followed by 1 would be read as \x011. A string with a NUL
    // also needs its length, since the NUL would otherwise end it: a, NUL, 1 and b make 4.
    const struct {
        std::string line;
        Kind kind;
        // For Text this is the decoded value, for List the text as it stands in the file without
        // the outer spaces. Other and Missing come with an empty text, so the kind has to be
        // looked at first.
        std::string text;
    } cases[] = {
        {"k=ttyUSB0", Kind::Text, "ttyUSB0"},
        {"k =  ttyUSB0  ", Kind::Text, "ttyUSB0"},                       // spaces around it do not count
        {"k=\" x \"", Kind::Text, " x "},                                // unless quoted
        {"k=\"a,b\"", Kind::Text, "a,b"},                                // a quoted comma is text
        {"k=\"a;b=c,d\"", Kind::Text, "a;b=c,d"},
        {"k=a\\\"b\\\\c", Kind::Text, "a\"b\\c"},                        // escaped quote and backslash
        {"k=a\\tb\\x41\\101", Kind::Text, "a\tbAA"},                     // \t, hexadecimal, octal
        {"k=a\\x1\\x31", Kind::Text, "a\x01" "1"},                       // a control character, then a digit
        {"k=\\x4a1", Kind::Text, "\xD2\xA1"},                            // every hexadecimal digit counts: U+04A1
        {"k=\xC3\xA9t\xC3\xA9", Kind::Text, "\xC3\xA9t\xC3\xA9"},        // UTF-8 as it is
        {"k=x ; a comment", Kind::Text, "x"},
        {"k=", Kind::Text, ""},
        {"k=\"\"", Kind::Text, ""},
        {"k=@@x", Kind::Text, "@x"},                                     // "@@" begins a text with "@"
        {"k=@foo", Kind::Text, "@foo"},
        {"k=@Rect(1 2)", Kind::Text, "@Rect(1 2)"},                      // no rectangle: too few numbers
        {"k=@String(abc)", Kind::Text, "abc"},
        {"k=@String(a\\0\\x31\\x62)", Kind::Text, std::string("a\0" "1b", 4)},
        {"k=a,b", Kind::List, "a,b"},                                    // a list: the text as written
        {"k=/dev/serial/by-id/usb-a,b c-if00  ", Kind::List, "/dev/serial/by-id/usb-a,b c-if00"},
        {"k=\"a\" ,b", Kind::List, "\"a\" ,b"},
        {"k=@@x,y", Kind::List, "@@x,y"},
        {"k=@x,y", Kind::Other, ""},                                     // a list of values of other kinds
        {"k=@ByteArray(ttyS1)", Kind::Other, ""},
        {"k=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)", Kind::Other, ""},
        {"k=@DateTime(x)", Kind::Other, ""},
        {"k=@Invalid()", Kind::Other, ""},
        {"k=@Size(1 2)", Kind::Other, ""},
        {"k=@Rect(1 2 3 4)", Kind::Other, ""},
        {"k=@Point(1 2)", Kind::Other, ""},
        {"x=1", Kind::Missing, ""},
    };
    for (const auto &c : cases) {
        const IniDocument::Value value = valueOf(c.line);
        EXPECT_EQ(value.kind, c.kind) << c.line;
        EXPECT_EQ(value.text, c.text) << c.line;
    }
}

TEST(IniDocument, LinesAreCutWhereTheyAlwaysWere)
{
    // A quoted value and a line ending in '\' go on over the line end; a comment line is none.
    const IniDocument doc("\xEF\xBB\xBF[G]\n"
                          "; k=commented\n"
                          "k1=\"two\nlines\"\n"
                          "k2=a\\\n"
                          "k3=b\n"
                          "k4=a;b\n"
                          "k4=last\n"
                          "; a comment, then an indented header\n"
                          "\t[Indented]\n"
                          "k=1\n");
    // Only the commented line in [G] and the line under [Indented] name k. Finding either here
    // would mean that a comment was read as a value or that the indented header was missed.
    EXPECT_EQ(doc.ValueIn("G", "k").kind, Kind::Missing);
    EXPECT_EQ(doc.ValueIn("G", "k1").text, "two\nlines");
    // The backslash and the line end vanish and the following line joins the value, so k3 is no
    // name of its own.
    EXPECT_EQ(doc.ValueIn("G", "k2").text, "ak3=b");
    EXPECT_EQ(doc.ValueIn("G", "k3").kind, Kind::Missing);
    EXPECT_EQ(doc.ValueIn("G", "k4").text, "last") << "of several lines of one name the last holds";
    EXPECT_EQ(doc.ValueIn("Indented", "k").text, "1");
    // Neither the byte order mark before the first header nor a value that runs over a line end
    // counts as damage.
    EXPECT_TRUE(doc.Intact());
}

TEST(IniDocument, NamesAndGroupsAreFoundInTheirOwnSpellingFirst)
{
    const IniDocument doc("[comport]\nPort=lower\n"
                          "[COMPORT]\nport=upper-group-lower-name\nPORT=upper-group-upper-name\n"
                          "[Other]\nk%20with%20space=1\nk%E9y=2\nsub\\key=3\n");
    // Capital letters come before small ones in byte order, C being 0x43 and c 0x63, so COMPORT
    // wins although comport stands first in the file.
    EXPECT_EQ(doc.SpellingOf("ComPort"), "COMPORT") << "none as asked: the first in byte order";
    EXPECT_EQ(doc.SpellingOf("comport"), "comport");
    EXPECT_EQ(doc.SpellingOf("Missing"), std::nullopt);
    // Neither port nor PORT is spelled Port, so byte order decides again and PORT wins. The next
    // check asks for a spelling that exists, which goes before that order.
    EXPECT_EQ(doc.ValueIn("COMPORT", "Port").text, "upper-group-upper-name");
    EXPECT_EQ(doc.ValueIn("COMPORT", "port").text, "upper-group-lower-name");
    EXPECT_EQ(doc.ValueIn("Other", "k with space").text, "1");
    // %E9 stands for the character U+00E9 and not for a raw byte, so the name is asked for in
    // UTF-8, as C3 A9.
    EXPECT_EQ(doc.ValueIn("Other", "k\xC3\xA9y").text, "2");
    EXPECT_EQ(doc.ValueIn("Other", "sub/key").kind, Kind::Missing) << "a value of a group within";
}

// The three answers differ in reach: HeadersClosed looks at headers alone, GroupIntact at the
// lines of one group and Intact at the whole text. An open header after [ComPort] leaves that
// group intact, so GroupIntact does not replace a check of HeadersClosed.
TEST(IniDocument, DamageIsAHeaderLeftOpenOrALineThatIsNoValue)
{
    const struct {
        const char *what;
        const char *text;
        bool headersClosed;
        bool groupIntact; // of [ComPort]
        bool intact;
    } cases[] = {
        {"empty", "", true, true, true},
        {"comments and blank lines", "; x\n\n[ComPort]\n;y\nPort=a\n\n", true, true, true},
        {"a header left open", "[ComPort]\nPort=a\n[Unclosed\n", false, true, false},
        {"a line that is no value in the group", "[ComPort]\nPort=a\ngarbage\n", true, false, false},
        {"a line that is no value elsewhere", "garbage\n[ComPort]\nPort=a\n", true, true, false},
        {"another group's", "[ComPort]\nPort=a\n[Other]\nno value\n", true, true, false},
    };
    for (const auto &c : cases) {
        const IniDocument doc(c.text);
        EXPECT_EQ(doc.HeadersClosed(), c.headersClosed) << c.what;
        EXPECT_EQ(doc.GroupIntact("ComPort"), c.groupIntact) << c.what;
        EXPECT_EQ(doc.Intact(), c.intact) << c.what;
    }
}

TEST(IniDocument, EveryTextReadsBackAsWritten)
{
    // Length 6 covers n, u, l, NUL, 1 and b; without it the text would end at the NUL.
    const std::string texts[] = {
        "ttyUSB0",
        "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0, with a comma",
        " spaces around ",
        "a\"quote\" and \\backslash\\",
        "semi;colon=equals",
        "@starts with at",
        "@ByteArray(not bytes)",
        std::string("nul\0" "1b", 6),
        "tab\tcontrol\x01" "1 and del\x7f",
        "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC",
        "",
    };
    for (const std::string &text : texts) {
        const IniDocument doc("[G]\nk=" + IniEscaping::EscapedText(text) + "\n");
        // The kind is checked along with the text because poor escaping can change it: a bare
        // comma would make a list, and an unescaped @ByteArray( a value of another kind.
        EXPECT_EQ(doc.ValueIn("G", "k").kind, Kind::Text) << text;
        EXPECT_EQ(doc.ValueIn("G", "k").text, text) << IniEscaping::EscapedText(text);
        EXPECT_TRUE(doc.Intact()) << text;
    }
    EXPECT_EQ(IniEscaping::EscapedText("a,b"), "\"a,b\"");
    // The 1 is plain text but must be escaped as well: left bare after \x1 it would be read as one
    // more hexadecimal digit, giving the single character \x11.
    EXPECT_EQ(IniEscaping::EscapedText(std::string("a\x01" "1", 3)), "a\\x1\\x31");
}

// Old lines with these names are dropped from the group whatever their case, so BAUDRATE goes too.
// A line with another name is kept.
const std::vector<std::string> Replaced = {"Port", "BaudRate"};

// Writes the same two values over any given text, so the rows differ only in what was there
// before.
std::string withRecord(const std::string &text)
{
    return IniDocument(text).WithGroup("ComPort", {{"Port", "new"}, {"BaudRate", "9600"}}, Replaced);
}

// New values come first under the header, then the kept lines in their old order. Spellings that
// differ only in case are merged: a=1, c=2 and d=3 from three places end up under one header,
// before [B]. A group not there yet goes to the end after a blank line, and a missing last line
// end is added first; an empty file gets no blank line.
TEST(IniDocument, AGroupIsWrittenAnewAndEverythingElseStaysAsItWas)
{
    const struct {
        const char *what;
        std::string before;
        std::string after;
    } cases[] = {
        {"an empty file", "", "[ComPort]\nPort=new\nBaudRate=9600\n"},
        {"other groups only, no line end at the end", "[A]\nx = 1 ; why", "[A]\nx = 1 ; why\n\n[ComPort]\nPort=new\nBaudRate=9600\n"},
        {"the record's own names in any case go, the rest stays",
         "; top\n[General]\nk=v\n\n[ComPort] ; ours\nport=old\nExtra=\"kept, quoted\"\nBAUDRATE = 2400 ; old rate\n\n[Z]\nz=%41\n",
         "; top\n[General]\nk=v\n\n[ComPort] ; ours\nPort=new\nBaudRate=9600\nExtra=\"kept, quoted\"\n\n[Z]\nz=%41\n"},
        {"another spelling takes the record's",
         "[comport]\nPORT=ttyOld0\nExtra=kept\n[B]\nb=1\n",
         "[ComPort]\nPort=new\nBaudRate=9600\nExtra=kept\n[B]\nb=1\n"},
        {"several spellings become one, where the first stood",
         "[comport]\na=1\n[B]\nb=1\n[ComPort]\nPort=x\nc=2\n[COMPORT]\nd=3\n",
         "[ComPort]\nPort=new\nBaudRate=9600\na=1\nc=2\nd=3\n[B]\nb=1\n"},
        {"lines end as the file ends them", "[A]\r\nx=1\r\n", "[A]\r\nx=1\r\n\r\n[ComPort]\r\nPort=new\r\nBaudRate=9600\r\n"},
        {"a value over two lines goes whole", "[ComPort]\nPort=\"a\nb\"\nx=1\n", "[ComPort]\nPort=new\nBaudRate=9600\nx=1\n"},
    };
    for (const auto &c : cases) {
        const std::string after = withRecord(c.before);
        EXPECT_EQ(after, c.after) << c.what;
        // Reading the result again shows that it is not only the expected text but also one the
        // parser accepts.
        const IniDocument doc(after);
        EXPECT_TRUE(doc.Intact()) << c.what;
        EXPECT_EQ(doc.ValueIn("ComPort", "Port").text, "new") << c.what;
    }
}

} // namespace

namespace {

TEST(IniRecordFile, AFileThatCannotBeRewrittenAsItWasIsDamaged)
{
    const struct {
        const char *what;
        std::string before;
        IniRecordFile::Composed composed;
    } cases[] = {
        {"empty", "", IniRecordFile::Composed::Done},
        {"other groups", "[A]\nx=1\n", IniRecordFile::Composed::Done},
        {"a line that is no value", "junk\n[A]\nx=1\n", IniRecordFile::Composed::Damaged},
        {"a header left open", "[A\nx=1\n", IniRecordFile::Composed::Damaged},
        // The last line ends in '\', which carries it on over its line end into whatever
        // follows: written before [Other], it would take that group with it.
        {"a line that runs on, moved before another group", "[comport]\nx=1\n[Other]\ny=2\n[ComPort]\nv=a\\",
         IniRecordFile::Composed::Damaged},
    };
    TComSettings settings;
    // The comma makes the round trip telling: without quotes the port would be read back as a
    // list.
    settings.Port = "ttyUSB0, with a comma";
    for (const auto &c : cases) {
        std::string after;
        // ASSERT ends the whole test on a wrong outcome, because the checks below depend on it.
        ASSERT_EQ(IniRecordFile::Compose(c.before, "ComPort", settings, after), c.composed) << c.what;
        if (c.composed != IniRecordFile::Composed::Done)
            continue;
        // A new record, so the port compared below cannot be the one left in settings.
        TComSettings read;
        EXPECT_TRUE(IniRecordFile::Load(after, "ComPort", read)) << c.what;
        EXPECT_EQ(read.Port, settings.Port) << c.what;
    }
}

// Load fails for a bad line within the group or an open header anywhere, yet a failed load may
// still have filled the settings: junk after Port=ttyS3 gives false with Port at ttyS3. Callers
// must go by the return value and not by whether a port is there.
TEST(IniRecordFile, DamageOutsideTheRecordDoesNotStopItsLoad)
{
    const struct {
        const char *what;
        std::string bytes;
        bool loads;
        const char *port; // after the load, whether it failed or not
    } cases[] = {
        {"a line that is no value before the group", "junk\n[ComPort]\nPort=ttyS3\n", true, "ttyS3"},
        {"one in another group", "[ComPort]\nPort=ttyS3\n[Other]\njunk\n", true, "ttyS3"},
        {"one in the group", "[ComPort]\nPort=ttyS3\njunk\n", false, "ttyS3"},
        {"a header left open anywhere", "[ComPort]\nPort=ttyS1\n[Unclosed\n", false, "ttyS1"},
        {"a header left open, nothing stored: read as missing first", "[Unclosed\n", false, ""},
    };
    for (const auto &c : cases) {
        // Fresh for each row, so a port left by an earlier row cannot pass for one just loaded.
        TComSettings settings;
        EXPECT_EQ(IniRecordFile::Load(c.bytes, "ComPort", settings), c.loads) << c.what;
        EXPECT_EQ(settings.Port, c.port) << c.what;
    }
}

} // namespace
