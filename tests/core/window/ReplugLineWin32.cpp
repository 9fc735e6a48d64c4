/*
 * Runs the reopen tests against a mapped COM port whose far end writes what it hears to a log.
 * Unplug and Plug change the mapping and the device instance and note which event is due;
 * SettleDevices then sends that event and pumps the message queue so that the watch can react.
 * Received reads the log from a moving position, and Heard turns sent bytes into the log's wording
 * for comparison.
 */
#include "ReplugLine.h"

#include "CommandTable.h"
#include "NodeLog.h"
#include "PortDevices.h"
#include "Replug.h"
#include "WideText.h"
#include "Win32CommDevice.h"
#include "WindowsDeviceWatch.h"

#include <windows.h>
#include <dbt.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

std::string hex(uint32_t n)
{
    std::ostringstream out;
    out << std::uppercase << std::hex << n;
    return out.str();
}

// The COM port replug-run maps (ORVANE_TEST_PORT), its far end the simulated node.
class NodeReplugLine : public ReplugLine
{
public:
    // The event resets itself after one wait and starts unset. m_seen starts at the log's current
    // length, so older lines are skipped; this needs m_log declared before it.
    explicit NodeReplugLine(std::string port)
        : m_port(std::move(port)), m_arrived(CreateEventW(nullptr, FALSE, FALSE, nullptr)), m_seen(m_log.Lines().size())
    {
        // Clears an instance that may still be registered for the port, so that only the one
        // plugged next is there.
        PortDevices::Unplug(WideText::FromUtf8(m_port));
        plugInstance(Adapter::First);
    }
    ~NodeReplugLine() override
    {
        PortDevices::Unplug(WideText::FromUtf8(m_port));
        CloseHandle(m_arrived);
    }

    std::unique_ptr<SerialDevice> Device() override
    {
        auto device = std::make_unique<Win32CommDevice>();
        // The handler holds a copy of the handle, not this object. The destructor closes that
        // handle, so the device must be gone before the line is.
        const HANDLE arrived = m_arrived;
        device->SetArrivalHandler([arrived] { SetEvent(arrived); });
        return device;
    }
    DeviceWatch &Watch() override { return m_watch; }
    std::string PortName() const override { return m_port; }

    void Unplug() override
    {
        Replug::Unplug();
        PortDevices::Unplug(WideText::FromUtf8(m_port));
        m_event = DBT_DEVICEREMOVECOMPLETE;
    }
    void Plug(Adapter adapter) override
    {
        Replug::Plug();
        // Removes any instance still on the port, so that switching adapters never leaves two.
        PortDevices::Unplug(WideText::FromUtf8(m_port));
        plugInstance(adapter);
        // Read after the mapping is back, so lines logged up to then are not counted for the new
        // plug.
        m_seen = m_log.Lines().size();
        m_event = DBT_DEVICEARRIVAL;
    }

    // Waits at most 5 seconds and ignores a timeout; the test then sees the missing loss itself.
    void SettleLoss() override { WaitForSingleObject(m_arrived, 5000); }

    // Wine sends nothing when a mapping comes or goes: the message Windows sends is sent here.
    bool SettleDevices() override
    {
        int changes = 0;
        const auto counting = m_watch.Changed.Subscribe([&changes] { ++changes; });
        PortDevices::Tell(m_event);
        MSG message;
        // The null window takes messages for any window of this thread, not just the watch's.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        return changes > 0;
    }

    std::vector<std::string> Received(std::size_t count) override
    {
        std::vector<std::string> lines = m_log.After(m_seen, count);
        m_seen += lines.size();
        return lines;
    }

    // "10 B C8 \r\n" as the node reports it: "node 10: LED brightness (B) = 200 (0xC8)"; the
    // guard, as the node rejects it.
    std::string Heard(const std::string &bytes) const override
    {
        if (bytes == "!\r\n")
            return "rejected: 21 0D 0A (not a hexadecimal digit at offset 0)";
        std::istringstream in(bytes);
        // For "10 B C8" this gives address 0x10, code B and value 0xC8, which is 200.
        uint32_t address = 0, value = 0;
        char code = 0;
        in >> std::hex >> address >> code >> value;
        const std::size_t row = Commands::CommandCodes.find(code);
        const std::string name = row == std::string::npos ? "?" : std::string(Commands::CommandNames[row]);
        // The value is shown signed in decimal and unsigned in hex: FFFFFFFF reads "-1
        // (0xFFFFFFFF)".
        return "node " + hex(address) + ": " + name + " (" + code + ") = " + std::to_string(int32_t(value)) + " (0x"
               + hex(value) + ")";
    }

private:
    // The port name stays the same for both adapters; the instance path and description are what
    // tell them apart.
    void plugInstance(Adapter adapter)
    {
        const bool first = adapter == Adapter::First;
        PortDevices::Plug(first ? L"ROOT\\ORVANETEST\\WINDOW_A" : L"ROOT\\ORVANETEST\\WINDOW_B",
                          WideText::FromUtf8(m_port), first ? L"Bench Node A" : L"Bench Node B");
    }

    std::string m_port;
    HANDLE m_arrived;
    NodeLog m_log;
    std::size_t m_seen;
    WindowsDeviceWatch m_watch;
    // Starts as an arrival because the constructor has already plugged the first adapter.
    WPARAM m_event = DBT_DEVICEARRIVAL;
};

} // namespace

std::unique_ptr<ReplugLine> ReplugLine::Make()
{
    const char *port = std::getenv("ORVANE_TEST_PORT");
    // Without a port name, a node log or the replug helper there is nothing to drive, so no line
    // is made.
    if (!port || !NodeLog().Available() || !Replug::Available())
        return nullptr;
    return std::make_unique<NodeReplugLine>(port);
}
