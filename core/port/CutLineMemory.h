#pragma once

#include <string>

// Which devices may hold the start of a line cut short: part of a line reached the device
// and the rest never will. The mark is the device's, not a program's: whichever program
// sends to that device next (another process, the window after a restart, a send through
// another name of the same device) puts the line breaker first, and one whole line sent
// clears it. A device is named by its identity (SerialDevice::Identity), the same whatever
// name reached it. Each platform keeps the marks where its programs all find them.
class CutLineMemory
{
public:
    virtual ~CutLineMemory() = default;

    virtual bool IsCut(const std::string &device) = 0;
    virtual void SetCut(const std::string &device, bool cut) = 0;

    // The device is marked, but the mark could not be kept where other programs look: this
    // process still guards the line, and the next program to send to it may not.
    virtual bool MarkedHereOnly(const std::string &device) const
    {
        (void)device;
        return false;
    }
};
