// The serial ports the setup dialog lists, as the prefix's registry and SetupAPI have them:
// ports the test registers (in HARDWARE\DEVICEMAP\SERIALCOMM, as serial drivers register
// them) and a Ports-class device with a friendly name, as Device Manager shows one.
#include "PortDevices.h"
#include "SerialPorts.h"
#include "TestRegistry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

namespace {

const std::string SerialComm = "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM";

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

// Ports registered for the test, unregistered at its end.
class RegisteredPorts
{
public:
    explicit RegisteredPorts(const std::vector<std::pair<std::string, std::string>> &ports) : m_ports(ports)
    {
        for (const auto &[device, name] : m_ports)
            TestRegistry::PutText(SerialComm, device, name);
    }
    ~RegisteredPorts()
    {
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_SET_VALUE, &key);
        for (const auto &[device, name] : m_ports)
            RegDeleteValueA(key, device.c_str());
        RegCloseKey(key);
    }

private:
    std::vector<std::pair<std::string, std::string>> m_ports;
};

TEST(SerialPorts, EveryRegisteredPortIsListedOnceSortedAsTextWithItsFriendlyName)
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

    // What the prefix had before (COM1, ports other tests mapped) stays in its place.
    std::vector<SerialPorts::Entry> ours;
    for (const SerialPorts::Entry &entry : listed)
        if (std::find(before.begin(), before.end(), entry) == before.end())
            ours.push_back(entry);
    EXPECT_EQ(ours, std::vector<SerialPorts::Entry>({{"COM100", ""}, {"COM30", "USB Serial Port (COM30)"}, {"com4", ""}}));
    std::vector<std::string> names;
    for (const SerialPorts::Entry &entry : listed)
        names.push_back(entry.name);
    EXPECT_EQ(SerialPorts::Sorted(names), names) << "sorted as text, each once";
    EXPECT_EQ(ours[1].Text(), "USB Serial Port (COM30)");
    EXPECT_EQ(ours[0].Text(), "COM100");
}

} // namespace
