#pragma once

#include "CutLineKeys.h"
#include "ReceiveThread.h"
#include "SerialDevice.h"

#include <windows.h>

#include <memory>

// A serial device through Windows's communications calls: \\.\COMn opened for this process
// alone and for overlapped I/O, so a write and the receiving thread never wait on each
// other. Its codes are GetLastError codes.
//
// Bytes that arrive are read on a thread of the device's own (ReceiveThread); the owner
// learns of them through the arrival handler, called on that thread, and takes them on its
// own thread with ReadArrived (TComPort::ReadArrived): a window posts itself a message from
// the handler. A device gone is told the same way.
class Win32CommDevice : public SerialDevice
{
public:
    // marks: where the device is marked from its first write until it is closed
    // (CutLineKeys::Hold), so a process ended inside a write (Windows gives it no word of
    // that) leaves the device marked; one ended between lines leaves a breaker more. nullptr:
    // not marked.
    explicit Win32CommDevice(CutLineKeys *marks = nullptr);
    ~Win32CommDevice() override;

    // Called on the receiving thread when bytes start waiting or the device is gone; it
    // must not call the port, only hand the news to the owner's thread. Takes effect at
    // the next Open.
    void SetArrivalHandler(ReceiveThread::Handler handler) { m_handler = std::move(handler); }

    // Opens the port, asks the driver for the port's queue sizes (SetupComm) and sets the
    // receiving timeouts; FailedOpenStep says which failed.
    int Open(const std::string &portName) override;
    OpenStep FailedOpenStep() const override { return m_failedStep; }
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

    // The path a port name opens: COM10 and up only open as \\.\COM10.
    static std::wstring DevicePath(const std::string &portName);
    // The name as Windows resolves it when it opens it (trailing spaces and dots, "." and
    // ".." taken away, GetFullPathNameW), without its \\.\ and in capitals, as Windows
    // compares device names: every spelling that opens a port gives the same identity.
    static std::string IdentityOf(const std::string &portName);

private:
    // Hands bytes to the driver, waiting up to waitMs; ERROR_TIMEOUT when the time ran out.
    DWORD writeOnce(const char *data, DWORD size, DWORD waitMs, DWORD &written);

    CutLineKeys *m_marks;
    ReceiveThread::Handler m_handler;
    HANDLE m_port = INVALID_HANDLE_VALUE;
    OpenStep m_failedStep = OpenStep::Device;
    HANDLE m_written = nullptr; // the overlapped write's event
    std::string m_identity;
    DCB m_before{};             // the line as the device was found
    COMMTIMEOUTS m_timeoutsBefore{};
    std::unique_ptr<ReceiveThread> m_receiver;
    bool m_holdingMark = false;   // Hold was called since Open
    DWORD m_writeTimeoutSet = 0;  // the write timeout the device has now; 0: not known
};
