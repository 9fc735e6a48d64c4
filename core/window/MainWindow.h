#pragma once

#include "ComDataPacket.h"
#include "ComPort.h"
#include "Notification.h"
#include "PortHints.h"
#include "PortReturn.h"
#include "ValueHistory.h"
#include "WindowView.h"

#include <array>
#include <functional>
#include <string>

// What the window asks the system about a port: what an error code means at the bench,
// and the short name the connection line gives the device.
struct PortAdvice {
    std::function<PortTrouble(int errorCode, const std::string &port)> TroubleFor;
    std::function<std::string(const std::string &port)> ShortName;
};

// The tool's window as behaviour: its handlers, captions and status texts, over a view a
// front end draws and a port it is handed. Every user action of the front end is one
// call here; the port's news (opened, closed, line changed, device lost) comes here too.
class MainWindow
{
public:
    // Every caption the port button takes, for a front end that sizes it for the longest.
    static const std::array<const char *, 5> &PortCaptions();

    // The view and the port outlive the window. FormCreate's steps run here.
    // devices: the watch a lost device is waited for on, to reopen it when it is back
    // (nullptr: a lost port stays closed until the port button).
    MainWindow(WindowView &view, TComPort &port, PortAdvice advice, DeviceWatch *devices = nullptr);
    // Stops following the port, then closes it (a failure goes unsaid: the window is going).
    ~MainWindow();
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    void OpenClick();
    void btnSettingsClick();
    void btnSendClick();

    // The port's notifications, whatever opened, closed or changed it.
    void ComPortOpen();
    void ComPortClose();
    void ComPortLost(const EComPort &error);

    // The status as Send and the port button report it, and a port error with its hint.
    void ShowStatus(const std::string &text);
    void ShowPortError(const EComPort &error);

    void AddValueToHistory(const std::string &text);
    const ValueHistory &History() const { return m_history; }
    const std::string &Hint() const { return m_hint; }

private:
    void FormCreate();
    void showConnection();
    void setHint(const std::string &hint);
    void devicesChanged();
    bool reopen();

    WindowView &m_view;
    TComPort &m_port;
    PortAdvice m_advice;
    ValueHistory m_history;
    // The hint on the port the last open tried, or the device that went; "" for none.
    std::string m_hint;
    // What the node sends is read and dropped, in packets of 100 bytes.
    TComDataPacket m_dataPacket;
    std::array<Notification<>::Subscription, 3> m_portNews;
    Notification<const EComPort &>::Subscription m_portLost;
    // The device lost is waited for until it is back or the user ends the wait.
    PortReturn m_return;
    Notification<>::Subscription m_devices;
};
