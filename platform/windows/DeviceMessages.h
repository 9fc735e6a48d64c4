#pragma once

#include <windows.h>

// What the device watch needs of user32: its message-only window, the device
// notifications and a wait that serves them. Loaded when a watch first starts rather than
// imported, so orvane-send, which watches only with --wait, does not load user32 at every
// start (under Wine that is most of its start).
struct DeviceMessages {
    decltype(&RegisterClassExW) RegisterWindowClass = nullptr;
    decltype(&DefWindowProcW) DefaultWindowProc = nullptr;
    decltype(&CreateWindowExW) MakeWindow = nullptr;
    decltype(&DestroyWindow) RemoveWindow = nullptr;
    decltype(&SetWindowLongPtrW) SetWindowData = nullptr;
    decltype(&GetWindowLongPtrW) GetWindowData = nullptr;
    decltype(&RegisterDeviceNotificationW) RegisterNotification = nullptr;
    decltype(&UnregisterDeviceNotification) UnregisterNotification = nullptr;
    decltype(&PeekMessageW) TakeMessage = nullptr;
    decltype(&DispatchMessageW) Dispatch = nullptr;
    decltype(&MsgWaitForMultipleObjects) WaitForObjectsOrMessages = nullptr;

    // Null when user32 or one of its functions is missing.
    static const DeviceMessages *Loaded();
};
