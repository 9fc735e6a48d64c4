// The number field's model without a control: its properties and what each typed character,
// key and focus change is to do, as the tables of cases the front ends' fields apply.
#include "EditedText.h"
#include "HexField.h"
#include "HexFieldModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Key = HexFieldModel::Key;
using FocusFrom = HexFieldModel::FocusFrom;

// A model with a base and, when min <= max or validate is set, a range.
struct Field {
    // The brace-initialised constants below and rows such as {ebHex, true, 16, 32} rely on the
    // member order base, validate, min, max. Moving a member would change what they mean.
    TEditBase base = ebHex;
    bool validate = false;
    // Limits are numbers whatever the base, so 16 with ebHex is shown as 10.
    int32_t min = 0, max = 0;

    HexFieldModel model() const
    {
        // Validation is switched on last, so the limits go in without being applied to a half-set
        // range. Each setter takes the text now shown and returns the text to show next, which is
        // of no use here.
        HexFieldModel m;
        m.SetNumBase(base, "0");
        m.SetMinValue(min, "0");
        m.SetMaxValue(max, "0");
        m.SetValidate(validate, "0");
        return m;
    }
};

constexpr Field Hex{};
constexpr Field Octal{ebOct};
constexpr Field Decimal{ebDec};
constexpr Field Decimal0To100{ebDec, true, 0, 100};
constexpr Field Decimal10To100{ebDec, true, 10, 100};
constexpr Field Hex50To200{ebHex, true, 0x50, 0x200};
constexpr Field EmptyRange{ebHex, true, 32, 16}; // min > max: nothing is in range

// Null stands for a clipboard without text, which is not the same as an empty text on it.
constexpr const char *NoClipboard = nullptr;

// The clipboard string is not copied here: the callback holds the pointer and reads it only when
// asked, so the string must outlive the returned edit, as the literals in the tables do.
HexFieldModel::Edit EditOf(std::string_view text, int selStart, int selLength, const char *clipboard)
{
    HexFieldModel::Edit edit{text, selStart, selLength, {}};
    // The return type is spelled out because the two returns, nullopt and a string, differ in type
    // and none could be deduced.
    edit.clipboard = [clipboard]() -> std::optional<std::string> {
        if (!clipboard)
            return std::nullopt;
        return std::string(clipboard);
    };
    return edit;
}

// The steps build on one another: each setter call works with the range left by those before it,
// and its second argument is the text taken as shown at that moment. Inserting or moving a step
// changes the numbers after it.
TEST(HexFieldProperties, WritesClampAndRenormaliseTheText)
{
    HexFieldModel m;
    EXPECT_EQ(m.TextOf(0), "0") << "a new field shows 0";
    const struct {
        TEditBase base;
        const char *text;
    } bases[] = {{ebHex, "FF"}, {ebDec, "255"}, {ebOct, "377"}, {ebBin, "11111111"}};
    for (const auto &b : bases) {
        m.SetNumBase(b.base, "0");
        EXPECT_EQ(m.TextOf(255), b.text);
        EXPECT_EQ(m.ValueOf(b.text), 255u);
    }

    // A fresh model drops the binary base the loop ended with, so the texts below are hexadecimal
    // again.
    m = HexFieldModel();
    EXPECT_EQ(m.TextOf(0xFFFFFFFBu), "FFFFFFFB") << "every 32-bit number is an address of its own";
    m.SetMinValue(-7, "0");
    EXPECT_EQ(m.MinValue(), 0);
    m.SetMaxValue(-5, "0");
    EXPECT_EQ(m.MaxValue(), 0);

    EXPECT_EQ(m.SetMinValue(16, "0"), "0") << "without validation the range is not applied";
    EXPECT_EQ(m.SetMaxValue(32, "0"), "0");
    EXPECT_EQ(m.SetValidate(true, "0"), "10") << "validation on re-normalises 0 up to the minimum";
    // With the range 16 to 32, 100 falls to 32, shown as 20, and 3 rises to 16, shown as 10.
    EXPECT_EQ(m.TextOf(100), "20");
    EXPECT_EQ(m.TextOf(3), "10");
    // The text 20 is 32 and the new maximum 24, so 18 is shown.
    EXPECT_EQ(m.SetMaxValue(0x18, "20"), "18") << "a lower maximum re-normalises the text";
    // The minimum now passes the maximum of 24. The shown 18 is 24, which is below 32 and becomes
    // 32, or 20 in hexadecimal.
    EXPECT_EQ(m.SetMinValue(32, "18"), "20");
    EXPECT_EQ(m.SetMaxValue(16, "20"), "10") << "min > max: the minimum itself becomes the maximum";
    // The minimum is tested first: 5 becomes 32 although the maximum is 16.
    EXPECT_EQ(m.TextOf(5), "20");
    // Even with validation going off the text is written anew: the leading zeros go and 16 stays.
    EXPECT_EQ(m.SetValidate(false, "0010"), "10");
}

TEST(HexFieldProperties, SwitchingTheBaseKeepsTheNumber)
{
    HexFieldModel m;
    // The text is read in the old base before the new one takes over, so 1F is 31.
    EXPECT_EQ(m.SetNumBase(ebDec, "1F"), "31");
    // Back to hexadecimal, so that the FFFFFFFF of the next step is read in that base.
    m.SetNumBase(ebHex, "0");
    EXPECT_EQ(m.SetNumBase(ebDec, "FFFFFFFF"), "4294967295") << "never negative";
    HexFieldModel ranged;
    ranged.SetMaxValue(100, "0");
    ranged.SetValidate(true, "0");
    // 64 read as hexadecimal is 100, just at the maximum, so nothing is clamped. The next step
    // reads 100 as decimal and shows it as 1100100.
    EXPECT_EQ(ranged.SetNumBase(ebDec, "64"), "100");
    EXPECT_EQ(ranged.SetNumBase(ebBin, "100"), "1100100");
}

// Taken answers for a text put into the field as a whole: the text to show, or nothing when it is
// refused. Without a range an empty text is taken and stays empty; the 0 is filled in only on
// leaving.
TEST(HexFieldText, EveryRouteTakesLowerCaseDigitsInUpperCaseAndRefusesTheRest)
{
    const struct {
        const char *put;
        std::optional<std::string> shown;
    } cases[] = {
        {"1f", "1F"},      {"FF", "FF"},      {"ff", "FF"},         {"", ""},
        {"zz", {}},        {" 1f", {}},       {"1\n2", {}},         {"0G", {}},
        {"\xc3\xa9", {}},  {"FFFFFFFF", "FFFFFFFF"}, {"123456789", {}}, // nine digits: past 32 bits
    };
    const HexFieldModel m = Hex.model();
    for (const auto &c : cases)
        EXPECT_EQ(m.Taken(c.put), c.shown) << '"' << c.put << '"';
    // Exactly MaxFieldLength characters long. One more zero in front leaves the number at 31 but
    // makes the text too long.
    const std::string longest = std::string(HexText::MaxFieldLength - 2, '0') + "1f";
    EXPECT_EQ(m.Taken(longest), std::string(HexText::MaxFieldLength - 2, '0') + "1F");
    EXPECT_EQ(m.Taken('0' + longest), std::nullopt) << "a text the field cannot hold is refused whole";
    // 1000 is above 100, and in the next check 16 is below the minimum of 32: an out-of-range text
    // is refused here, not clamped.
    EXPECT_EQ(Decimal0To100.model().Taken("1000"), std::nullopt);
    EXPECT_EQ(EmptyRange.model().Taken("10"), std::nullopt);
}

// A control that keeps its text and what the field wrote into it.
class StandInControl : public HexField
{
public:
    // The call stands in this constructor because the virtual ShowDigits reaches the override
    // below only once the base is built, and by then both members exist. It also makes the first
    // entry in writes().
    StandInControl() { setValue(0); }
    // Changes the text as a user's typing would, without an entry in writes().
    void type(std::string text) { m_text = std::move(text); }
    void leave(bool forAWhile) { Left(forAWhile); }
    const std::vector<std::string> &writes() const { return m_writes; }

private:
    std::string FieldText() const override { return m_text; }
    // Records each call even if the digits are the same, since the test is about how often the
    // field writes and not only about what.
    void ShowDigits(const std::string &digits) override
    {
        m_text = digits;
        m_writes.push_back(digits);
    }

    std::string m_text;
    std::vector<std::string> m_writes;
};

// Identical digits are written again only when the rules change: rewriting them would move
// the caret, and new rules end an undo history kept under the old ones.
TEST(HexFieldControl, WritesDigitsOnlyWhenTheyOrTheRulesChange)
{
    StandInControl field;
    EXPECT_EQ(field.writes(), std::vector<std::string>{"0"}) << "a new field shows 0";
    field.setValue(0);
    EXPECT_EQ(field.writes().size(), 1u) << "the same digits again";
    field.setValue(255);
    // The number does not change, yet setting a rule writes FF a second time.
    field.setValidate(false);
    EXPECT_EQ(field.writes(), (std::vector<std::string>{"0", "FF", "FF"}));
    EXPECT_EQ(field.Value(), 255u);
    field.setNumBase(ebDec);
    EXPECT_EQ(field.writes().back(), "255");
    field.setMaxValue(100);
    // Only now does the maximum apply, and 255 becomes 100.
    field.setValidate(true);
    EXPECT_EQ(field.writes().back(), "100");
    EXPECT_TRUE(field.Validate());
    EXPECT_EQ(field.MaxValue(), 100);

    // Value() follows the typed text at once, so it is 7 while the last write is still 100.
    field.type("007");
    field.leave(true);
    EXPECT_EQ(field.Value(), 7u);
    EXPECT_EQ(field.writes().back(), "100") << "a popup or another window is no leaving";
    field.leave(false);
    EXPECT_EQ(field.writes().back(), "7");
    // The text is 7 already and the rules are unchanged, so a second leave has no reason to write.
    const std::size_t written = field.writes().size();
    field.leave(false);
    EXPECT_EQ(field.writes().size(), written) << "leaving again changes nothing";
}

struct CharacterCase {
    const char *name;
    Field field;
    const char *text;
    // Positions count from 0, and a length of 0 means a caret at selStart.
    int selStart, selLength;
    // Control characters are given by their code: 3 copies, 8 is backspace, 22 pastes and 24 cuts.
    char32_t typed;
    const char *clipboard;
    std::optional<char32_t> passed; // what goes on to the control; nothing: dropped
};

// An editing character passes only if the text it would leave is valid. Backspace at 2 in 15 would
// leave 1, below 10, and is dropped. Pasting 1234567 at 1 into 12 would give 112345672, nine
// digits, and is dropped too. When a paste of ff is allowed, the result is the character 22 and
// not the digits.
TEST(HexFieldCharacters, PassOnlyDigitsBackspaceAndTheClipboardKeysTheGuardsAllow)
{
    const CharacterCase cases[] = {
        {"lower-case letter becomes upper case", Hex, "", 0, 0, U'a', NoClipboard, U'A'},
        {"upper-case digit", Hex, "12", 1, 0, U'F', NoClipboard, U'F'},
        {"letter past F", Hex, "1", 1, 0, U'g', NoClipboard, {}},
        {"space", Hex, "1", 1, 0, U' ', NoClipboard, {}},
        {"minus", Hex, "1", 1, 0, U'-', NoClipboard, {}},
        {"Enter", Hex, "1", 1, 0, 13, NoClipboard, {}},
        {"Escape", Hex, "1", 1, 0, 27, NoClipboard, {}},
        {"Ctrl+A", Hex, "5", 1, 0, 1, NoClipboard, {}},
        {"Ctrl+Z", Hex, "5", 1, 0, 26, NoClipboard, {}},
        {"Ctrl+Y", Hex, "5", 1, 0, 25, NoClipboard, {}},
        {"Ctrl+K", Hex, "5", 1, 0, 11, NoClipboard, {}},
        {"Ctrl+Backspace", Hex, "5", 1, 0, 127, NoClipboard, {}},
        {"a non-ASCII letter", Hex, "5", 1, 0, 0xE9, NoClipboard, {}},
        {"a full-width 1", Hex, "5", 1, 0, 0xFF11, NoClipboard, {}},
        {"9 is no octal digit", Octal, "7", 1, 0, U'9', NoClipboard, {}},
        {"A is no decimal digit", Decimal, "7", 1, 0, U'A', NoClipboard, {}},
        {"a typed digit replaces the selection", Hex, "1234", 1, 2, U'a', NoClipboard, U'A'},
        {"no ninth significant hex digit", Hex, "12345678", 8, 0, U'9', NoClipboard, {}},
        {"leading zeros are no digits of the value", Hex, "00000001", 0, 0, U'0', NoClipboard, U'0'},
        {"100 is in range", Decimal0To100, "10", 2, 0, U'0', NoClipboard, U'0'},
        {"1000 is out of range", Decimal0To100, "100", 3, 0, U'0', NoClipboard, {}},
        {"backspace", Hex, "123", 2, 0, 8, NoClipboard, 8},
        {"backspace at the start tests the text as it is", Decimal10To100, "15", 0, 0, 8, NoClipboard, 8},
        {"backspace leaving 1, below the minimum", Decimal10To100, "15", 2, 0, 8, NoClipboard, {}},
        {"backspace on a selection leaving 1", Decimal10To100, "15", 1, 1, 8, NoClipboard, {}},
        {"Ctrl+C always", EmptyRange, "10", 0, 2, 3, NoClipboard, 3},
        {"Ctrl+V of lower-case digits", Hex, "12", 1, 0, 22, "ff", 22},
        {"Ctrl+V of digits", Hex, "12", 1, 0, 22, "FF", 22},
        {"Ctrl+V of a space", Hex, "12", 1, 0, 22, "1 2", {}},
        {"Ctrl+V of a line break", Hex, "12", 1, 0, 22, "1\n2", {}},
        {"Ctrl+V past 32 bits", Hex, "12", 1, 0, 22, "1234567", {}},
        {"Ctrl+V with no text to paste", Hex, "12", 1, 0, 22, NoClipboard, 22},
        {"Ctrl+V out of range", Decimal10To100, "15", 0, 2, 22, "7", {}},
        {"Ctrl+X of a selection", Hex, "ABC", 1, 1, 24, NoClipboard, 24},
        {"Ctrl+X leaving 1, below the minimum", Decimal10To100, "15", 1, 1, 24, NoClipboard, {}},
        // With no selection a cut removes nothing: no one-character deletion is guessed.
        {"Ctrl+X with no selection", Hex50To200, "150", 1, 0, 24, NoClipboard, 24},
        {"typing into an empty range", EmptyRange, "10", 1, 1, U'8', NoClipboard, {}},
        {"backspace in an empty range", EmptyRange, "10", 2, 0, 8, NoClipboard, {}},
        {"Ctrl+V into an empty range", EmptyRange, "10", 1, 1, 22, "8", {}},
        {"Ctrl+X in an empty range", EmptyRange, "10", 1, 0, 24, NoClipboard, {}},
    };
    // In an empty range even a cut that removes nothing is refused, since the unchanged text 10 is
    // itself out of range, while copying still passes.
    for (const auto &c : cases) {
        const HexFieldModel m = c.field.model();
        EXPECT_EQ(m.Character(c.typed, EditOf(c.text, c.selStart, c.selLength, c.clipboard)), c.passed) << c.name;
    }
}

// The outcome is only yes or no, unlike in CharacterCase: a key is let through or cancelled, not
// replaced as a is by A.
struct KeyDownCase {
    const char *name;
    Field field;
    const char *text;
    int selStart, selLength;
    Key key;
    bool shift, ctrl;
    const char *clipboard;
    bool passes;
};

// Shift decides before Ctrl, so Shift+Ctrl+Delete counts as a cut. Cut and delete differ when
// nothing is selected: in 150 with the caret at 1, Delete would leave 10, which is 16 and below
// 80, and is cancelled, while Shift+Delete removes nothing and passes.
TEST(HexFieldKeyDown, CancelsThePasteCutAndDeleteKeysTheGuardsRefuse)
{
    const KeyDownCase cases[] = {
        {"Shift+Insert of lower-case digits", Hex, "12", 1, 0, Key::Insert, true, false, "ff", true},
        {"Shift+Insert of a space", Hex, "12", 1, 0, Key::Insert, true, false, "1 2", false},
        {"Shift+Insert with no text to paste", Hex, "12", 1, 0, Key::Insert, true, false, NoClipboard, true},
        {"Shift+Delete cuts a selection", Hex, "ABC", 1, 1, Key::Delete, true, false, NoClipboard, true},
        {"Shift+Delete leaving 1", Decimal10To100, "15", 1, 1, Key::Delete, true, false, NoClipboard, false},
        {"Shift+Delete with no selection", Hex50To200, "150", 1, 0, Key::Delete, true, false, NoClipboard, true},
        {"Shift+Ctrl+Delete is Shift's", Decimal10To100, "15", 1, 1, Key::Delete, true, true, NoClipboard, false},
        {"Ctrl+Insert copies, always", EmptyRange, "10", 0, 2, Key::Insert, false, true, NoClipboard, true},
        {"Ctrl+Delete", Hex, "1234", 1, 0, Key::Delete, false, true, NoClipboard, true},
        {"Ctrl+Delete leaving 5", Decimal10To100, "15", 0, 0, Key::Delete, false, true, NoClipboard, false},
        {"Delete at the start", Hex, "123", 0, 0, Key::Delete, false, false, NoClipboard, true},
        {"Delete at the end tests the text as it is", Decimal10To100, "15", 2, 0, Key::Delete, false, false,
         NoClipboard, true},
        {"Delete leaving 5", Decimal10To100, "15", 0, 0, Key::Delete, false, false, NoClipboard, false},
        {"Delete leaving 10, below 50", Hex50To200, "150", 1, 0, Key::Delete, false, false, NoClipboard, false},
        {"Delete of a selection leaving 1", Decimal10To100, "15", 1, 1, Key::Delete, false, false, NoClipboard,
         false},
        {"Delete in an empty range", EmptyRange, "10", 2, 0, Key::Delete, false, false, NoClipboard, false},
        {"Insert alone", EmptyRange, "10", 0, 0, Key::Insert, false, false, NoClipboard, true},
        {"any other key", EmptyRange, "10", 0, 0, Key::Other, true, true, NoClipboard, true},
    };
    for (const auto &c : cases) {
        const HexFieldModel m = c.field.model();
        EXPECT_EQ(m.KeyDown(c.key, {c.shift, c.ctrl}, EditOf(c.text, c.selStart, c.selLength, c.clipboard)), c.passes)
            << c.name;
    }
}

// The choice depends only on where the focus came from, so no model is needed. Selecting
// everything after a left-button press would override the caret position the press had set.
TEST(HexFieldFocus, EnteringSelectsAllUnlessByALeftButtonPress)
{
    EXPECT_TRUE(HexFieldModel::SelectsAllOnEnter(FocusFrom::Elsewhere)) << "Tab, the program, a right-button press";
    EXPECT_FALSE(HexFieldModel::SelectsAllOnEnter(FocusFrom::LeftButtonPress));
    EXPECT_FALSE(HexFieldModel::SelectsAllOnEnter(FocusFrom::AWhileAway)) << "the caret stays for the context menu";
}

// Leaving clamps where typing and pasting refuse: 40 is 64, above the maximum of 32, and is shown
// as 20.
TEST(HexFieldFocus, LeavingRenormalisesTheText)
{
    const struct {
        const char *before;
        Field field;
        const char *after;
    } cases[] = {
        {"0010", Hex, "10"},
        {"", Hex, "0"},
        {"FFFFFFFF", Hex, "FFFFFFFF"}, // the upper half stays: no number is negative
        {"080000000", Hex, "80000000"},
        {"0000000001F", Hex, "1F"},
        {"020", {ebHex, true, 16, 32}, "20"},
        {"", {ebHex, true, 16, 32}, "10"}, // empty stands for 0, clamped to the minimum
        {"40", {ebHex, true, 16, 32}, "20"},
        {"1FFFFFFFF", Hex, "FFFFFFFF"}, // past 32 bits wraps, as a text set as a whole might
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.field.model().OnExit(c.before, false), c.after) << c.before;
    // Nothing returned means the text is left as it stands, leading zeros included.
    EXPECT_EQ(Hex.model().OnExit("0010", true), std::nullopt) << "a popup or another window is no leaving";
}

// The text each edit would leave, in the two encodings the front ends count positions in.
template <class Char>
void ExpectCandidateTexts(std::basic_string_view<Char> t, auto text)
{
    // The text parameter turns a narrow literal into a string of the tested character type, so one
    // list of expectations serves both. An insertion replaces the selection: at 1 with length 3
    // the characters 234 go and FF takes their place, giving 1FF5.
    EXPECT_EQ(EditedText::Inserted(t, 2, 0, text("A")), text("12A345"));
    EXPECT_EQ(EditedText::Inserted(t, 1, 3, text("FF")), text("1FF5"));
    EXPECT_EQ(EditedText::Inserted(t, 5, 0, text("6")), text("123456"));
    EXPECT_EQ(EditedText::Backspaced(t, 0, 0), t) << "caret at the start";
    // Backspace takes the character before the caret, here the 3. With a selection, as in the next
    // check, it takes the selected 23 and nothing before it.
    EXPECT_EQ(EditedText::Backspaced(t, 3, 0), text("1245"));
    EXPECT_EQ(EditedText::Backspaced(t, 1, 2), text("145"));
    EXPECT_EQ(EditedText::SelectionRemoved(t, 4, 1), text("1234"));
    EXPECT_EQ(EditedText::SelectionRemoved(t, 2, 0), t) << "a cut without a selection";
    // Delete takes the character after the caret, and like backspace only the selection when there
    // is one.
    EXPECT_EQ(EditedText::Deleted(t, 0, 0), text("2345"));
    EXPECT_EQ(EditedText::Deleted(t, 5, 0), t) << "caret at the end";
    EXPECT_EQ(EditedText::Deleted(t, 1, 3), text("15"));
}

TEST(EditedText, PredictsTheTextEachEditLeaves)
{
    // Char is named explicitly because it cannot be deduced from a string literal passed for a
    // basic_string_view.
    ExpectCandidateTexts<char>("12345", [](const char *s) { return std::string(s); });
    // Widening one char at a time is enough because the texts are plain ASCII.
    ExpectCandidateTexts<wchar_t>(L"12345", [](const char *s) { return std::wstring(s, s + strlen(s)); });
}

TEST(EditedText, KeepsAtMostAFieldsLengthAfterTheInsertionPoint)
{
    // The 300 zeros after the insertion point must outnumber KeptAfter, or the cut would not show.
    // The expected size is the 1 in front, the inserted F and the KeptAfter zeros that remain.
    const std::string t = "1" + std::string(300, '0');
    EXPECT_EQ(EditedText::Inserted(std::string_view(t), 1, 0, "F").size(), 1u + 1u + EditedText::KeptAfter);
}

} // namespace
