#pragma once

#include "ComPort.h"
#include "CutLineKeys.h"
#include "StandInStores.h"
#include "Win32CommDevice.h"

#include <windows.h>

#include <string>

// A port on the Windows device as the tool builds it, its cut-line marks in a registry key
// of the test's own, told of arriving bytes through an event; settings never stored (the
// tests give the port its settings directly).
class TestPort
{
    HANDLE m_arrived; // before the port, which is told through it

public:
    static constexpr const wchar_t *MarksParent = L"Software\\OrvaneTests\\Marks";

    explicit TestPort(const std::string &portName);
    ~TestPort();

    TComPort port;
    CutLineKeys &marks();

    // Waits until the device says bytes wait or the device is gone; false when nothing
    // came within the time.
    bool WaitForArrival(DWORD ms = 5000);

    // A line for address 16 and this row's code, as the window formats it.
    static std::string Line(int row, const std::string &valueText, uint32_t address = 16);
};

// The port named on the command line (COM12), for tests that write to the node.
extern std::string TestPortName;
