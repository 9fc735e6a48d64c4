#include "WindowsDeviceWatch.h"

#include "DeviceInstances.h"

#include <dbt.h>
#include <initguid.h>
#include <winioctl.h>

namespace {

ATOM registeredClass()
{
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW; // each window's own from its creation
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = WindowsDeviceWatch::WindowClass;
        return RegisterClassExW(&windowClass);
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
    if (!registeredClass())
        return;
    m_window = CreateWindowExW(0, WindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
    if (!m_window)
        return;
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProc));
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = GUID_DEVINTERFACE_COMPORT;
    m_registration = RegisterDeviceNotificationW(m_window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void WindowsDeviceWatch::Stop()
{
    if (m_registration)
        UnregisterDeviceNotification(m_registration);
    m_registration = nullptr;
    if (m_window)
        DestroyWindow(m_window);
    m_window = nullptr;
}

LRESULT CALLBACK WindowsDeviceWatch::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // What the message says of the device is not needed: the name is asked about again.
    if (message == WM_DEVICECHANGE
        && (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE || wParam == DBT_DEVNODES_CHANGED)) {
        if (auto *watch = reinterpret_cast<WindowsDeviceWatch *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            watch->Changed.Notify();
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
