#pragma once

#include "DriverQueue.h"
#include "SerialDevice.h"
#include "Termios.h"

// A serial device through the kernel's termios calls (Termios::): a tty, a USB adapter, a
// pseudo-terminal. Its codes are errno values. Bytes that arrive make its descriptor
// readable, for the caller's event loop to watch.
class TermiosDevice : public SerialDevice
{
public:
    int Open(const std::string &portName) override;
    std::string Identity() const override;
    int ApplyLine(const TComSettings &settings) override;
    int ReadModemStatus() override;
    int Write(const char *data, std::size_t size, Clock::time_point deadline, std::size_t &handed) override;
    void WriteWentWhole() override;
    int Queued(std::size_t &queued) override;
    int DiscardOutput() override;
    int DiscardInput() override;
    int ReadArrived(std::string &into, bool &lost) override;
    void Close() override;

    // The open device's descriptor, -1 while closed: readable when bytes have arrived or the
    // device is gone.
    int Descriptor() const { return m_fd; }

    // The driver's output queue; a test supplies its own, as a pseudo-terminal has none.
    // The queue must outlive the device. nullptr: the kernel's.
    void SetDriverQueue(DriverQueue *queue);

private:
    int m_fd = -1;
    Termios::DeviceBefore m_before;
    DriverQueue *m_queue = &KernelDriverQueue();
};
