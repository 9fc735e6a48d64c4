// The serial ports the setup dialog lists, as the prefix's registry and SetupAPI have them:
// ports the test registers (in HARDWARE\DEVICEMAP\SERIALCOMM, as serial drivers register
// them) and a Ports-class device with a friendly name, as Device Manager shows one.
#include "AsciiText.h"
#include "PortDevices.h"
#include "PortRows.h"
#include "RegisteredPorts.h"
#include "SerialPorts.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

namespace {

// A device of the Ports class named as a USB adapter's driver names it, removed again at
// the end of the test.
class PortDevice
{
public:
    PortDevice(const wchar_t *instance, const wchar_t *portName, const std::wstring &friendlyName) : m_portName(portName)
    {
        EXPECT_TRUE(PortDevices::Plug(instance, portName, friendlyName));
    }
    ~PortDevice() { PortDevices::Unplug(m_portName); }

private:
    std::wstring m_portName;
};

TEST(SerialPorts, EveryRegisteredPortIsListedWithItsFriendlyNameAndBecomesOneRowSortedAsText)
{
    std::vector<SerialPorts::Entry> before;
    ASSERT_EQ(SerialPorts::Read(before), 0);

    const RegisteredPorts ports({{"\\Device\\OrvaneTest0", "COM30"},
                                 {"\\Device\\OrvaneTest1", "com4"},
                                 {"\\Device\\OrvaneTest2", "COM4"},
                                 {"\\Device\\OrvaneTest3", "COM100"}});
    const PortDevice adapter(L"ROOT\\ORVANETEST\\0000", L"COM30", L"USB Serial Port (COM30)");
    std::vector<SerialPorts::Entry> listed;
    ASSERT_EQ(SerialPorts::Read(listed), 0);

    // What the prefix had before (COM1, ports other tests mapped) stays listed.
    std::vector<SerialPorts::Entry> ours;
    for (const SerialPorts::Entry &entry : listed)
        if (std::find(before.begin(), before.end(), entry) == before.end())
            ours.push_back(entry);
    std::sort(ours.begin(), ours.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    EXPECT_EQ(ours, std::vector<SerialPorts::Entry>(
                        {{"COM100", ""}, {"COM30", "USB Serial Port (COM30)"}, {"COM4", ""}, {"com4", ""}}));

    // The setup dialog's rows of that list: each name once in any letter case, sorted as text.
    std::vector<PortListing> listings;
    for (const SerialPorts::Entry &entry : listed)
        listings.push_back({entry.name, entry.friendlyName, true});
    std::vector<std::string> rows;
    for (const PortListing &row : PortRows::Rows(listings, ""))
        rows.push_back(PortRows::RowText(row));
    const auto at = [&](const std::string &text) { return std::find(rows.begin(), rows.end(), text) - rows.begin(); };
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string &r) { return AsciiText::EqualsIgnoringCase(r, "COM4"); }), 1)
        << "com4 and COM4 are one port";
    EXPECT_LT(at("COM100"), at("USB Serial Port (COM30)")) << "COM100 before COM30, as text";
    EXPECT_LT(at("USB Serial Port (COM30)"), std::min(at("COM4"), at("com4")));
}

} // namespace
