#pragma once

#include "DeviceWatch.h"

#include <windows.h>

// Devices coming and going, as Windows tells of them: the arrival and removal of devices
// with a COM port interface (RegisterDeviceNotification, GUID_DEVINTERFACE_COMPORT), sent
// to a message-only window of the watch's own on the thread that calls Watch. That thread's
// message loop (the window's, or a wait that dispatches messages) hands them over, and
// Changed is told from there; nothing runs while nothing changes.
class WindowsDeviceWatch : public DeviceWatch
{
public:
    WindowsDeviceWatch() = default;
    ~WindowsDeviceWatch() override;
    WindowsDeviceWatch(const WindowsDeviceWatch &) = delete;
    WindowsDeviceWatch &operator=(const WindowsDeviceWatch &) = delete;

    DeviceIdentity IdentityOf(const std::string &portName) const override;
    void Watch(const std::string &portName) override;
    void Stop() override;

    // The class of the watch's window, for a program that tells it of a device itself
    // (FindWindowEx with HWND_MESSAGE); nullptr while nothing is watched.
    static constexpr const wchar_t *WindowClass = L"OrvaneDeviceWatch";
    HWND Window() const { return m_window; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    HDEVNOTIFY m_registration = nullptr;
};
