// The setup dialog's rules, as both dialogs draw them: the port rows (order, each name once,
// the stored port kept and marked, how a row reads, which name a text stands for, the list
// read again), where each list starts, the custom rate, and what OK hands back.
#include "EComPort.h"
#include "PortRows.h"
#include "SettingsRecord.h"
#include "SetupChoices.h"

#include <gtest/gtest.h>

using namespace Settings;

namespace {

// The third field is what marks a row as present: rows built with false read as "not present"
// further down, so this helper suits only ports the system lists.
std::vector<PortListing> plain(std::initializer_list<const char *> names)
{
    std::vector<PortListing> ports;
    for (const char *name : names)
        ports.push_back({name, "", true});
    return ports;
}

// Order ignores case and goes character by character, so digits are not taken as numbers: com10
// comes before COM2 because '1' sorts before '2' at the fourth character, and ttyACM0 before ttyS2
// because 'A' sorts before 'S'.
TEST(PortRows, SortedAsTextEachNameOnceWithTheStoredPortAlwaysThere)
{
    // Deliberately unsorted and mixed in case: a plain byte comparison would put COM2 before
    // com10, since 'C' is less than 'c', and the expected rows would then fail.
    const std::vector<PortListing> system = plain({"ttyS2", "COM2", "com10", "ttyACM0"});
    // When the stored port is listed in another case, the listed spelling wins: TTYACM0 adds no
    // row and ttyACM0 stays. Only a name that matches no listed one is added, with false as its
    // third field. A listed entry with an empty name is dropped, and of COM4 and com4 the earlier
    // one keeps its place and its description.
    const struct {
        const char *what;
        std::vector<PortListing> listed;
        const char *stored;
        std::vector<PortListing> rows;
    } cases[] = {
        {"as text: COM10 before COM2", system, "ttyS2", plain({"com10", "COM2", "ttyACM0", "ttyS2"})},
        {"listed already, in another case", system, "TTYACM0", plain({"com10", "COM2", "ttyACM0", "ttyS2"})},
        {"an adapter that is unplugged: sorted in, not put first", system, "ttyUSB7",
         {{"com10", "", true}, {"COM2", "", true}, {"ttyACM0", "", true}, {"ttyS2", "", true}, {"ttyUSB7", "", false}}},
        {"a COM port that is absent", plain({"COM1", "COM10"}), "COM9",
         {{"COM1", "", true}, {"COM10", "", true}, {"COM9", "", false}}},
        {"a path sorts before a name", system, "/dev/pts/4",
         {{"/dev/pts/4", "", false},
          {"com10", "", true},
          {"COM2", "", true},
          {"ttyACM0", "", true},
          {"ttyS2", "", true}}},
        {"no port stored", system, "", plain({"com10", "COM2", "ttyACM0", "ttyS2"})},
        {"a stored name of spaces is none", system, "  ", plain({"com10", "COM2", "ttyACM0", "ttyS2"})},
        {"each name once in any case, the first kept",
         {{"COM4", "first", true}, {"com4", "second", true}, {"CNCA0", "", true}, {"", "", true}, {"COM1", "", true}},
         "com1", {{"CNCA0", "", true}, {"COM1", "", true}, {"COM4", "first", true}}},
        {"a listed port keeps its description",
         {{"ttyUSB0", "FTDI FT232R USB UART, serial A50285BI", true}, {"ttyS0", "", true}}, "ttyUSB0",
         {{"ttyS0", "", true}, {"ttyUSB0", "FTDI FT232R USB UART, serial A50285BI", true}}},
        {"nothing listed", {}, "COM3", {{"COM3", "", false}}},
    };
    // Whole lists are compared, so an extra row, a missing one or a wrong order fails as surely as
    // a wrong name.
    for (const auto &c : cases)
        EXPECT_EQ(PortRows::Rows(c.listed, c.stored), c.rows) << c.what;
}

// A row is normally the name with its description in brackets. The description stands alone when
// it already contains the name as a whole word: "USB Serial Port (COM7)" does for COM7, but
// "Communications Port (COM10)" does not for COM1, although COM1 is the start of COM10, so the
// name is put in front.
TEST(PortRows, ARowReadsAsItsNameAndWhatTellsItApart)
{
    const struct {
        PortListing row;
        const char *description;
        const char *text;
    } cases[] = {
        {{"COM1", "", true}, "", "COM1"},
        {{"COM9", "", false}, "not present", "COM9 (not present)"},
        {{"COM7", "USB Serial Port (COM7)", true}, "USB Serial Port (COM7)", "USB Serial Port (COM7)"},
        {{"COM7", "USB Serial Port (COM7)", false}, "USB Serial Port (COM7), not present",
         "USB Serial Port (COM7), not present"},
        {{"ttyUSB0", "FTDI FT232R USB UART, serial A50285BI", true}, "FTDI FT232R USB UART, serial A50285BI",
         "ttyUSB0 (FTDI FT232R USB UART, serial A50285BI)"},
        {{"COM1", "Communications Port (COM10)", true}, "Communications Port (COM10)",
         "COM1 (Communications Port (COM10))"},
    };
    // An absent port gets "not present" from DescriptionOf, after a comma if there is a
    // description already, and RowText then brackets the result or not by the same rule as for
    // other rows.
    for (const auto &c : cases) {
        EXPECT_EQ(PortRows::DescriptionOf(c.row), c.description) << c.row.name;
        EXPECT_EQ(PortRows::RowText(c.row), c.text) << c.row.name;
    }
}

// This is the way back from RowText: a text equal to a whole row, in any case, gives that row's
// name, and any other text comes back as typed with the outer spaces cut. So "COM9 (not present)"
// gives COM9, while "COM5 (not present)", which matches no row, is kept whole.
TEST(PortRows, ATextInTheBoxStandsForARowsNameOrForWhatWasTyped)
{
    const std::vector<PortListing> rows = {{"COM7", "USB Serial Port (COM7)", true},
                                           {"COM9", "", false},
                                           {"ttyUSB0", "", true}};
    const struct {
        const char *shown;
        const char *name;
    } cases[] = {
        {"USB Serial Port (COM7)", "COM7"},
        {"usb serial port (com7)", "COM7"},
        {"COM9 (not present)", "COM9"},
        {"COM9", "COM9"},
        {"  ttyUSB0 ", "ttyUSB0"},
        {"ttyusb0", "ttyusb0"}, // a typed path keeps its case: Linux tells them apart
        {"ttyUSB", "ttyUSB"},   // the start of a listed name is not completed to it
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
         "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
        {"COM5 (not present)", "COM5 (not present)"}, // no such row: as typed
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PortRows::NameShown(rows, c.shown), c.name) << c.shown;

    // The result counts from zero. The -1 for a name without a row has to be ruled out before it
    // is used as an index, since converted to std::size_t it becomes a huge number.
    EXPECT_EQ(PortRows::RowOf(rows, "com9"), 1) << "found without regard to case";
    EXPECT_EQ(PortRows::RowOf(rows, "COM5"), -1);
    // The empty name stands for no port, so it finds no row.
    EXPECT_EQ(PortRows::RowOf(rows, ""), -1);
}

// The port box's list read again when it drops down: what the box holds is a port NAME,
// never the text of a row that has changed meanwhile.
TEST(PortChoices, TheListReadAgainKeepsTheNameNotTheRowsText)
{
    // The reader below captures these three variables by reference, so the test changes what the
    // next read yields by assigning to them, without building the choices anew.
    std::vector<PortListing> system = {{"COM1", "Communications Port (COM1)", true}};
    int reads = 0;
    bool fails = false;
    PortChoices choices(
        [&] {
            ++reads;
            if (fails)
                throw EComPort("Registry error", 5);
            return system;
        },
        "COM9");
    ASSERT_EQ(reads, 1) << "read when the dialog is built";
    ASSERT_EQ(choices.Rows(),
              std::vector<PortListing>({{"COM1", "Communications Port (COM1)", true}, {"COM9", "", false}}));
    EXPECT_EQ(choices.StartRow(), 1);
    // Kept as a copy of the text the box would hold, because the row it came from is about to
    // change.
    const std::string shown = PortRows::RowText(choices.Rows()[1]);
    ASSERT_EQ(shown, "COM9 (not present)");

    // Each step starts from the rows the previous one left, so their order matters: the port gains
    // a plain name, then a description, then is absent again.
    const struct {
        const char *what;
        std::vector<PortListing> system;
        std::vector<PortListing> rows;
    } arrivals[] = {
        {"the adapter arrives with a name alone", {{"COM1", "Communications Port (COM1)", true}, {"COM9", "", true}},
         {{"COM1", "Communications Port (COM1)", true}, {"COM9", "", true}}},
        {"the adapter arrives with a friendly name",
         {{"COM9", "USB Serial Port (COM9)", true}, {"COM1", "Communications Port (COM1)", true}},
         {{"COM1", "Communications Port (COM1)", true}, {"COM9", "USB Serial Port (COM9)", true}}},
        {"the adapter goes again", {{"COM1", "Communications Port (COM1)", true}},
         {{"COM1", "Communications Port (COM1)", true}, {"COM9", "", false}}},
    };
    std::string text = shown;
    // The text passed in belongs to the rows from before the read. In the last step it is "USB
    // Serial Port (COM9)" while the new list has no COM9 at all, so the name can only be found if
    // the text is resolved against the old rows first.
    for (const auto &a : arrivals) {
        system = a.system;
        const std::string name = choices.Reread(text);
        EXPECT_EQ(name, "COM9") << a.what;
        EXPECT_EQ(choices.Rows(), a.rows) << a.what;
        // The index is valid because the name kept by Reread gets a row even when the system does
        // not list it.
        text = PortRows::RowText(choices.Rows()[std::size_t(PortRows::RowOf(choices.Rows(), name))]);
    }

    EXPECT_EQ(choices.Reread("  /dev/pts/3 "), "/dev/pts/3") << "a typed name stays, as a name";
    fails = true;
    // Taken as a copy, so that the Reread that follows cannot alter what its result is compared
    // with.
    const std::vector<PortListing> before = choices.Rows();
    // The failed read is swallowed here and the name still comes back, whereas the constructor
    // below lets the same exception out.
    EXPECT_EQ(choices.Reread("COM1"), "COM1");
    EXPECT_EQ(choices.Rows(), before) << "a list that cannot be read now leaves the rows";
    EXPECT_THROW(PortChoices([]() -> std::vector<PortListing> { throw EComPort("Registry error", 5); }, "COM1"),
                 EComPort)
        << "a list that cannot be read when the dialog is built means no dialog";
}

// The five expected texts pair by index with SetupChoices::ListOrder: baud rate, data bits, stop
// bits, parity, flow control. A change to that order needs the same change here and in the rows
// given to Answers further down.
TEST(SetupChoices, EachListStartsOnTheCurrentSetting)
{
    TComSettings current;
    current.BaudRate = br57600;
    current.DataBits = dbSeven;
    current.StopBits = sbTwo;
    current.Parity.Bits = prSpace;
    ApplyFlowControl(fcSoftware, current.FlowControl);
    const char *expected[] = {"57600", "7", "2", "Space", "Software"};
    for (std::size_t i = 0; i < SetupChoices::ListOrder.size(); ++i) {
        const ChoiceKey &key = KeyOf(SetupChoices::ListOrder[i]);
        // The row goes through at(), so a start row of -1 throws and fails the test instead of
        // reading outside the list.
        EXPECT_EQ(key.texts.at(std::size_t(SetupChoices::StartRow(current, key.choice))), expected[i]) << key.label;
    }
    EXPECT_EQ(KeyOf(SetupChoices::ListOrder[0]).texts.size(), 16u) << "the baud rates";

    // Changing RTS alone after the software scheme was applied leaves a combination that matches
    // none of the named schemes, and the list must then start on Custom.
    current.FlowControl.ControlRTS = rtsEnable;
    EXPECT_EQ(FlowControlTexts().at(std::size_t(SetupChoices::StartRow(current, Choice::FlowControl))), "Custom");
}

// Only digits count, once the outer spaces are cut, and the value must lie between 1 and
// 2147483647, the largest int32_t. So 2147483648 is refused by one, "000" because it is zero, and
// signs, separators and inner spaces because they are not digits.
TEST(SetupChoices, TheCustomRateIsAWholeNumberOfBitsPerSecond)
{
    const struct {
        const char *text;
        std::optional<int32_t> rate;
    } cases[] = {
        {"921600", 921600}, {"31250", 31250}, {" 250000 ", 250000}, {"2147483647", 2147483647},
        {"1", 1},           {"", {}},         {"0", {}},           {"000", {}},
        {"2147483648", {}}, {"1,000,000", {}}, {"1 000", {}},      {"+9600", {}},
        {"-9600", {}},      {"9600.5", {}},   {"0x3E8", {}},       {"abc", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SetupChoices::CustomRate(c.text), c.rate) << '"' << c.text << '"';

    EXPECT_EQ(SetupChoices::SuggestedRates(),
              std::vector<std::string>(
                  {"230400", "250000", "460800", "500000", "921600", "1000000", "2000000", "3000000"}));
    TComSettings current;
    current.CustomBaudRate = 250000;
    EXPECT_EQ(SetupChoices::RateFieldText(current), "250000");
    // Zero means that no rate is set, so the field starts empty rather than showing a 0 that
    // CustomRate would refuse.
    current.CustomBaudRate = 0;
    EXPECT_EQ(SetupChoices::RateFieldText(current), "");
}

// The baud rate constants serve as row numbers here, and -1 means no row is selected. The text
// matters only on the Custom row: "junk" beside br9600 does not hold OK back, while an empty text
// beside brCustom does.
TEST(SetupChoices, TheRateFieldFollowsTheBaudRateAndOkWaitsForARate)
{
    const struct {
        int baudRow;
        const char *rateText;
        bool takesInput;
        bool ok;
    } cases[] = {
        {brCustom, "921600", true, true}, {brCustom, "", true, false},   {brCustom, "0", true, false},
        {brCustom, "1,000,000", true, false}, {br19200, "", false, true}, {br9600, "junk", false, true},
        {-1, "", false, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SetupChoices::RateFieldTakesInput(c.baudRow), c.takesInput) << c.baudRow << " " << c.rateText;
        EXPECT_EQ(SetupChoices::OkAllowed(c.baudRow, c.rateText), c.ok) << c.baudRow << " " << c.rateText;
    }
}

TEST(SetupChoices, OkAppliesTheChoicesAndKeepsWhatIsNotChosen)
{
    TComSettings current;
    current.Port = "ttyUSB9";
    current.BaudRate = brCustom;
    current.CustomBaudRate = 31250;
    current.FlowControl.ControlRTS = rtsEnable; // a combination that reads as Custom
    current.FlowControl.ControlDTR = dtrDisable;
    current.Timeouts.WriteTotalConstant = 4321; // not the dialog's

    // Answers holds the port text, one row for each list in ListOrder, and the rate text.
    SetupChoices::Answers unchanged{"ttyUSB9", {}, "31250"};
    for (std::size_t i = 0; i < SetupChoices::ListOrder.size(); ++i)
        unchanged.rows[i] = SetupChoices::StartRow(current, SetupChoices::ListOrder[i]);
    // The flow list starts on Custom here, so this also shows that choosing Custom leaves the RTS
    // and DTR settings alone.
    EXPECT_EQ(SetupChoices::Chosen(current, unchanged), current) << "OK on the lists as they started";

    // A row of -1 means nothing was selected in that list. The port is still taken from the text,
    // and equals the current one only once its spaces are cut.
    const SetupChoices::Answers none{"  ttyUSB9 ", {-1, -1, -1, -1, -1}, ""};
    const TComSettings kept = SetupChoices::Chosen(current, none);
    EXPECT_EQ(kept, current) << "nothing selected keeps each setting; no rate keeps the rate";

    // The rate text is a valid number on purpose: with br115200 chosen it must still not replace
    // the stored 31250.
    const SetupChoices::Answers other{"ttyUSB0", {br115200, dbFive, sbOneAndHalf, prOdd, fcHardware}, "57600"};
    const TComSettings chosen = SetupChoices::Chosen(current, other);
    EXPECT_EQ(chosen.Port, "ttyUSB0");
    EXPECT_EQ(chosen.BaudRate, br115200);
    EXPECT_EQ(chosen.CustomBaudRate, 31250) << "kept for the next time Custom is chosen";
    EXPECT_EQ(chosen.DataBits, dbFive);
    EXPECT_EQ(chosen.StopBits, sbOneAndHalf);
    EXPECT_EQ(chosen.Parity.Bits, prOdd);
    EXPECT_EQ(FlowControlOf(chosen.FlowControl), fcHardware);
    EXPECT_EQ(chosen.FlowControl.ControlDTR, dtrDisable) << "DTR is not the flow list's";
    EXPECT_EQ(chosen.Timeouts, current.Timeouts);

    // Chosen does not rely on OkAllowed having been asked: with Custom selected, a text that gives
    // no rate keeps the 31250 that was there.
    const struct {
        const char *rateText;
        int32_t rate;
    } rates[] = {{"921600", 921600}, {"", 31250}, {"0", 31250}, {"1,000,000", 31250}};
    for (const auto &r : rates) {
        const SetupChoices::Answers custom{"", {brCustom, -1, -1, -1, -1}, r.rateText};
        const TComSettings s = SetupChoices::Chosen(current, custom);
        EXPECT_EQ(s.BaudRate, brCustom) << r.rateText;
        EXPECT_EQ(s.CustomBaudRate, r.rate) << r.rateText;
        // Unlike a list row of -1, an empty port text is an answer and replaces ttyUSB9.
        EXPECT_EQ(s.Port, "") << "OK with no port sets the empty name";
    }
}

} // namespace
