/*
 * Gives the window tests a COM port whose far end is a simulated node, and reads what arrived from
 * the node's log, not from the wire. A sent line is therefore compared in the node's wording,
 * which Heard builds from the raw line. The device's arrival handler sets an event, and Settle
 * waits on it. Without a port name or an available log, Make returns nullptr.
 */
#include "TestLine.h"

#include "CommandTable.h"
#include "NodeLog.h"
#include "Win32CommDevice.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

std::string Hex(uint32_t n)
{
    std::ostringstream out;
    out << std::uppercase << std::hex << n;
    return out.str();
}

// The COM port node-sim-run mapped (ORVANE_TEST_PORT), its far end the simulated node.
class NodeLine : public TestLine
{
public:
    // What the node heard before (an earlier test of the same run) is not this test's.
    explicit NodeLine(std::string port)
        : m_port(std::move(port)), m_arrived(CreateEventW(nullptr, FALSE, FALSE, nullptr)), m_seen(m_log.Lines().size())
    {
    }
    ~NodeLine() override { CloseHandle(m_arrived); }

    std::unique_ptr<SerialDevice> Device() override
    {
        auto device = std::make_unique<Win32CommDevice>();
        // The handler keeps a copy of the handle, which ~NodeLine closes, so the device has to go
        // before the line does.
        const HANDLE arrived = m_arrived;
        device->SetArrivalHandler([arrived] { SetEvent(arrived); });
        return device;
    }
    std::string PortName() const override { return m_port; }
    std::string AbsentPortName() const override { return "COM99"; }
    std::string OtherNameOfPort() override { return "\\\\.\\" + m_port; }

    std::vector<std::string> Received(std::size_t count) override
    {
        std::vector<std::string> lines = m_log.After(m_seen, count);
        m_seen += lines.size();
        return lines;
    }

    // "10 B C8 \r\n" as the node reports it: "node 10: LED brightness (B) = 200 (0xC8)".
    std::string Heard(const std::string &line) const override
    {
        std::istringstream in(line);
        uint32_t address = 0, value = 0;
        char code = 0;
        in >> std::hex >> address >> code >> value;
        const std::size_t row = Commands::CommandCodes.find(code);
        const std::string name = row == std::string::npos ? "?" : std::string(Commands::CommandNames[row]);
        // The cast makes the decimal signed: a value of FFFFFFFF is told as -1 (0xFFFFFFFF).
        return "node " + Hex(address) + ": " + name + " (" + code + ") = " + std::to_string(int32_t(value)) + " (0x"
               + Hex(value) + ")";
    }

    void HangUp() override { NodeLog::HangUp(); }
    // The event resets itself once a wait has taken it; with no arrival the wait ends after 5
    // seconds.
    void Settle() override { WaitForSingleObject(m_arrived, 5000); }

private:
    std::string m_port;
    HANDLE m_arrived;
    // Declared before m_seen, whose first value is counted from this log.
    NodeLog m_log;
    std::size_t m_seen;
};

} // namespace

std::unique_ptr<TestLine> TestLine::Make()
{
    const char *port = std::getenv("ORVANE_TEST_PORT");
    if (!port || !NodeLog().Available())
        return nullptr;
    return std::make_unique<NodeLine>(port);
}
