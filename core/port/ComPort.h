#pragma once

#include "ComTypes.h"
#include "CutLineMemory.h"
#include "EComPort.h"
#include "Notification.h"
#include "SerialDevice.h"
#include "SettingsStore.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The serial port as the window and orvane-send see it: open, close, write, settings load
// and store, over the device, the cut-line memory and the settings store its platform
// gives it. Its notifications are called on the caller's thread, inside the call that
// causes them. It has no thread of its own: whoever learns that bytes have arrived (a
// descriptor watched by the window's event loop, a device's thread) calls ReadArrived.
class TComPort
{
public:
    // The memory and the store must outlive the port.
    TComPort(std::unique_ptr<SerialDevice> device, CutLineMemory &cutLines, SettingsStore &store);
    virtual ~TComPort(); // closes the port, AfterClose included, and says nothing of a failure
    TComPort(const TComPort &) = delete;
    TComPort &operator=(const TComPort &) = delete;

    // The component's name: the record's name under a settings path.
    static constexpr const char *Name = "ComPort";

    bool Connected() const { return m_open; }

    const TComSettings &Settings() const { return m_settings; }

    // Takes the settings as one update. On an open port they apply at once, and a new port
    // name closes and reopens it. The settings are kept even when applying them fails.
    void SetSettings(const TComSettings &settings);

    // Opens the device named by the port setting; AfterOpen runs before it returns.
    void Open();

    // Opens the device again after it was lost, once whoever waited has seen the same
    // device come back (DeviceReturn): a line the loss cut stays marked, though the system
    // may give the device back under a new identity (a new pseudo-terminal, a new number).
    void OpenReturned();

    // Closes the device if open (it is released even when a step fails): waits for what the
    // driver still sends, up to the write timeout's constant, then discards what is left and
    // what arrived unread. AfterClose runs before it returns.
    void Close();

    // Writes one command line, whole and alone, or raises EComPort: "WriteFile function
    // failed" with the system's code, or "Write timed out (8 of 9 bytes written)" when the
    // timeout cut it short, the count being of this line's bytes. It blocks until every byte
    // is written or the write timeout (WriteTotalConstant plus WriteTotalMultiplier a byte)
    // has passed; what was still queued then is discarded, so it never goes out later. After
    // a line cut short the node may hold its start, so the next line to that device, from
    // this process or any other, is preceded by LineBreaker: the cut line then ends in a
    // byte no command holds and is rejected, and the new one stands alone.
    void WriteCommandLine(std::string_view line);
    static constexpr const char *LineBreaker = "!\r\n";

    // The last device opened holds a cut line whose mark could not be kept where other
    // programs look (CutLineMemory::MarkedHereOnly): this port still guards it, but a line
    // another program sends there first may be glued to it. CutLineGuardText words it.
    bool CutLineGuardLost() const;

    // Reads what has arrived and hands it to BytesReceived; a device found gone closes the
    // port (AfterClose) and is told through ConnectionLost. Nothing happens while closed.
    void ReadArrived();

    // Reads the record stored under the settings path into the settings, as one update:
    // "Failed to load settings" when the store fails, the values read before it kept.
    void LoadSettings(const std::string &settingsPath);
    // "Failed to store settings" when the store fails.
    void StoreSettings(const std::string &settingsPath) const;

    Notification<> AfterOpen;
    Notification<> AfterClose;
    // New line settings took effect on the open port (a new port name reopens instead).
    Notification<> LineChanged;
    Notification<std::string_view> BytesReceived;
    // The device went away and the port closed itself; AfterClose has run by then. The
    // error is what a failed call would have raised: "Device lost, port closed".
    Notification<const EComPort &> ConnectionLost;

private:
    struct WriteOutcome {
        std::size_t handed = 0; // taken by the driver: some of them may have reached the line
        std::size_t sent = 0;   // known to have left the driver
    };

    void applyLine();
    WriteOutcome writeBytes(std::string_view bytes);
    int settle(SerialDevice::Clock::time_point deadline, WriteOutcome &outcome);
    int waitUntilSent(SerialDevice::Clock::time_point deadline, std::size_t &queued);
    int drainAndDiscard();
    void releaseDevice(int *flushError);

    std::unique_ptr<SerialDevice> m_device;
    CutLineMemory &m_cutLines;
    SettingsStore &m_store;
    TComSettings m_settings;
    bool m_open = false;
    std::string m_identity; // the open device's
    // The node may hold the start of a line: part of a line went and the rest did not. Read
    // from the memory on open, and written back when it changes: while the port is open no
    // other process can write to the device.
    bool m_lineBroken = false;
};
