/*
 * Makes and removes Ports-class device instances through SetupAPI and delivers the device-change
 * message to the watching windows. Plug and Unplug change only the registered devices and notify
 * no window themselves, so a test calls Tell after them. Plug stores the port name in the device's
 * own registry key, and Unplug finds the device again by that value. initguid.h comes before the
 * GUID headers so that their GUIDs are defined here, not just declared.
 */
#include "PortDevices.h"

#include "WindowsDeviceWatch.h"

#include <initguid.h>
#include <dbt.h>
#include <devguid.h>
#include <setupapi.h>
#include <winioctl.h>

#include <cwchar>

namespace PortDevices {

bool Plug(const std::wstring &instance, const std::wstring &portName, const std::wstring &friendlyName)
{
    const HDEVINFO devices = SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_PORTS, nullptr);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    // The steps are chained, so the first failure skips the rest. Sizes are in bytes and include
    // the terminating null: COM30 takes (5 + 1) * 2 = 12.
    bool made = SetupDiCreateDeviceInfoW(devices, instance.c_str(), &GUID_DEVCLASS_PORTS, nullptr, nullptr, 0, &device)
                && SetupDiRegisterDeviceInfo(devices, &device, 0, nullptr, nullptr, nullptr)
                && SetupDiSetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME,
                                                     reinterpret_cast<const BYTE *>(friendlyName.c_str()),
                                                     DWORD((friendlyName.size() + 1) * sizeof(wchar_t)));
    if (made) {
        const HKEY key = SetupDiCreateDevRegKeyW(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, nullptr, nullptr);
        made = key != INVALID_HANDLE_VALUE
               && RegSetValueExW(key, L"PortName", 0, REG_SZ, reinterpret_cast<const BYTE *>(portName.c_str()),
                                 DWORD((portName.size() + 1) * sizeof(wchar_t)))
                      == ERROR_SUCCESS;
        if (key != INVALID_HANDLE_VALUE)
            RegCloseKey(key);
    }
    SetupDiDestroyDeviceInfoList(devices);
    return made;
}

void Unplug(const std::wstring &portName)
{
    const HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, 0);
    if (devices == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        const HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
        if (key == INVALID_HANDLE_VALUE)
            continue;
        wchar_t name[64] = {};
        // One character is held back from the zeroed buffer, so the name stays terminated even if
        // the stored value is not.
        DWORD size = sizeof name - sizeof(wchar_t);
        const bool ours = RegQueryValueExW(key, L"PortName", nullptr, nullptr, reinterpret_cast<BYTE *>(name), &size)
                              == ERROR_SUCCESS
                          && _wcsicmp(name, portName.c_str()) == 0;
        RegCloseKey(key);
        // The next device moves into the freed index, so the same index is read again. At index 0
        // the unsigned value wraps round and the loop's increment brings it back to 0.
        if (ours && SetupDiRemoveDevice(devices, &device))
            --index; // the list closes up
    }
    SetupDiDestroyDeviceInfoList(devices);
}

// Message-only windows get no broadcasts, so each window of the watch's class is looked up under
// HWND_MESSAGE, in other processes too, and sent the message directly. The send waits up to 5
// seconds for an answer; the result counts the windows that gave one, 0 when none was found.
int Tell(WPARAM event)
{
    DEV_BROADCAST_DEVICEINTERFACE_W header{};
    header.dbcc_size = sizeof header;
    header.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    header.dbcc_classguid = GUID_DEVINTERFACE_COMPORT;
    int told = 0;
    for (HWND window = nullptr;
         (window = FindWindowExW(HWND_MESSAGE, window, WindowsDeviceWatch::WindowClass, nullptr)) != nullptr;) {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&header), SMTO_ABORTIFHUNG,
                                5000, &result))
            ++told;
    }
    return told;
}

} // namespace PortDevices
