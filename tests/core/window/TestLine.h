#pragma once

// A real serial line for the window's tests: on Linux the platform's termios device on a
// pseudo-terminal, the test at its master; under Wine the platform's Win32 device on a COM
// port whose far end is the simulated node (node-sim-run), read back from its report.
#include "SerialDevice.h"

#include <memory>
#include <string>
#include <vector>

class TestLine
{
public:
    // The line for this run; nullptr when the run gives none (the test then skips).
    static std::unique_ptr<TestLine> Make();
    virtual ~TestLine() = default;

    // A device of this platform, for a port of the test's.
    virtual std::unique_ptr<SerialDevice> Device() = 0;

    // The port's name, as the settings give it.
    virtual std::string PortName() const = 0;
    // Another name of the same device (a link to it; the \\.\ form): a port change that
    // reopens on the same line.
    virtual std::string OtherNameOfPort() = 0;
    // A name nothing answers to.
    virtual std::string AbsentPortName() const = 0;

    // The next `count` lines the far end received (and, after a pause, any more: a line too
    // many shows; 0: whatever came), each as the far end tells it: the bytes
    // on Linux, the node's words under Wine (Heard gives the expected form of a line).
    virtual std::vector<std::string> Received(std::size_t count) = 0;
    virtual std::string Heard(const std::string &line) const = 0;

    // The far end goes away: the device is lost, and flushing it fails.
    virtual void HangUp() = 0;
    // Lets the port find what happened on its device (arrivals, a loss), as the event loop does.
    virtual void Settle() = 0;
};
