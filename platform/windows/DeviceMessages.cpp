/*
 * Looks up the user32 functions at the first call and hands out one shared table from then on. A
 * failure is kept too: later calls answer null without trying again.
 */
#include "DeviceMessages.h"

#include "LateDll.h"

#include <optional>

const DeviceMessages *DeviceMessages::Loaded()
{
    static const std::optional<DeviceMessages> api = []() -> std::optional<DeviceMessages> {
        const LateDll dll(L"user32.dll");
        DeviceMessages a;
        // The chain stops at the first missing function, and the partly filled table is dropped.
        // The pointers outlive dll, as LateDll does not free its library.
        const bool whole = dll.Get(a.RegisterWindowClass, "RegisterClassExW")
                           && dll.Get(a.DefaultWindowProc, "DefWindowProcW")
                           && dll.Get(a.MakeWindow, "CreateWindowExW") && dll.Get(a.RemoveWindow, "DestroyWindow")
                           && dll.Get(a.SetWindowData, "SetWindowLongPtrW")
                           && dll.Get(a.GetWindowData, "GetWindowLongPtrW")
                           && dll.Get(a.RegisterNotification, "RegisterDeviceNotificationW")
                           && dll.Get(a.UnregisterNotification, "UnregisterDeviceNotification")
                           && dll.Get(a.TakeMessage, "PeekMessageW") && dll.Get(a.Dispatch, "DispatchMessageW")
                           && dll.Get(a.WaitForObjectsOrMessages, "MsgWaitForMultipleObjects");
        return whole ? std::optional(a) : std::nullopt;
    }();
    return api ? &*api : nullptr;
}
