/*
 * Builds a port over the Win32 device and turns the device's arrival callback into an event a test
 * can wait on. The mark keys and the settings store are function-local statics, so the ports made
 * in one process share them.
 */
#include "PortFixture.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "ValueConversion.h"

std::string TestPortName;

namespace {

CutLineKeys &testMarks()
{
    static CutLineKeys keys(TestPort::MarksParent);
    return keys;
}

NoStore &noStore()
{
    static NoStore store;
    return store;
}

std::unique_ptr<Win32CommDevice> deviceTelling(HANDLE event)
{
    auto device = std::make_unique<Win32CommDevice>(&testMarks());
    device->SetArrivalHandler([event] { SetEvent(event); });
    return device;
}

} // namespace

TestPort::TestPort(const std::string &portName)
    : m_arrived(CreateEventW(nullptr, FALSE, FALSE, nullptr)), port(deviceTelling(m_arrived), testMarks(), noStore())
{
    TComSettings settings;
    settings.Port = portName;
    settings.BaudRate = br9600;
    port.SetSettings(settings);
}

TestPort::~TestPort()
{
    // Closed while the event still exists, since the arrival handler signals it; an exception
    // leaving a destructor would end the program.
    try {
        port.Close();
    } catch (...) {
    }
    CloseHandle(m_arrived);
}

CutLineKeys &TestPort::marks()
{
    return testMarks();
}

// The event resets itself on a successful wait, so arrivals before one wait count as one.
bool TestPort::WaitForArrival(DWORD ms)
{
    return WaitForSingleObject(m_arrived, ms) == WAIT_OBJECT_0;
}

std::string TestPort::Line(int row, const std::string &valueText, uint32_t address)
{
    return Commands::FormatCommandLine(address, Commands::CommandCodes[static_cast<std::size_t>(row)],
                                       Commands::StrToInt(valueText));
}
