#include "WindowsDeviceWatch.h"

#include "DeviceInstances.h"
#include "DeviceMessages.h"

#include <dbt.h>
#include <initguid.h>
#include <winioctl.h>

namespace {

ATOM registeredClass(const DeviceMessages &user)
{
    static const ATOM atom = [&user] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = user.DefaultWindowProc; // each window's own from its creation
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = WindowsDeviceWatch::WindowClass;
        return user.RegisterWindowClass(&windowClass);
    }();
    return atom;
}

} // namespace

WindowsDeviceWatch::~WindowsDeviceWatch()
{
    Stop();
}

DeviceIdentity WindowsDeviceWatch::IdentityOf(const std::string &portName) const
{
    return DeviceInstances::IdentityOf(portName);
}

void WindowsDeviceWatch::Watch(const std::string &)
{
    // Every COM port's arrival is told: which one it was is asked of SetupAPI afterwards.
    if (m_window)
        return;
    const DeviceMessages *user = DeviceMessages::Loaded();
    if (!user || !registeredClass(*user))
        return;
    m_window = user->MakeWindow(0, WindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
    if (!m_window)
        return;
    user->SetWindowData(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    user->SetWindowData(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProc));
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = GUID_DEVINTERFACE_COMPORT;
    m_registration = user->RegisterNotification(m_window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void WindowsDeviceWatch::Stop()
{
    if (!m_window)
        return; // never watched: user32 need not be loaded for it
    const DeviceMessages *user = DeviceMessages::Loaded();
    if (m_registration)
        user->UnregisterNotification(m_registration);
    m_registration = nullptr;
    user->RemoveWindow(m_window);
    m_window = nullptr;
}

LRESULT CALLBACK WindowsDeviceWatch::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // What the message says of the device is not needed: the name is asked about again.
    const DeviceMessages &user = *DeviceMessages::Loaded(); // it made the window
    if (message == WM_DEVICECHANGE
        && (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE || wParam == DBT_DEVNODES_CHANGED)) {
        if (auto *watch = reinterpret_cast<WindowsDeviceWatch *>(user.GetWindowData(window, GWLP_USERDATA)))
            watch->Changed.Notify();
        return TRUE;
    }
    return user.DefaultWindowProc(window, message, wParam, lParam);
}
