/*
 * Turns a COM name into an identity: a key to tell devices apart by, and words to show. IdentityOf
 * tries the Ports class, then the COM port interface, then the DOS device names, and the first
 * match wins. instanceAmong walks one SetupAPI list, matching each device with namedSo and taking
 * its words with deviceText. The prefixes "instance:" and "name:" keep the two kinds of key from
 * meeting.
 */
#include "DeviceInstances.h"

#include "AsciiText.h"
#include "RegistryKey.h"
#include "SetupApi.h"
#include "WideText.h"
#include "Win32CommDevice.h"

#include <initguid.h>
#include <windows.h>
#include <devguid.h>
#include <cfgmgr32.h>
#include <winioctl.h>

#include <optional>

namespace DeviceInstances {

namespace {

std::wstring deviceText(const SetupApi &setup, HDEVINFO devices, SP_DEVINFO_DATA &device, DWORD property)
{
    // Zeroed, and offered to the call one character short (510 of 512 bytes), so the text ends in
    // a NUL even if the stored string has none.
    wchar_t text[256] = {};
    DWORD type = 0;
    if (!setup.GetDeviceRegistryProperty(devices, &device, property, &type, reinterpret_cast<BYTE *>(text),
                                           sizeof text - sizeof(wchar_t), nullptr)
        || type != REG_SZ)
        return {};
    return text;
}

bool namedSo(const SetupApi &setup, HDEVINFO devices, SP_DEVINFO_DATA &device, const std::string &name)
{
    const HKEY key = setup.OpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    // This call fails with INVALID_HANDLE_VALUE, not null.
    if (key == INVALID_HANDLE_VALUE)
        return false;
    RegistryValue portName;
    const bool named = Registry::ReadValue(key, L"PortName", portName) == ERROR_SUCCESS && portName.type == REG_SZ;
    RegCloseKey(key);
    return named && AsciiText::EqualsIgnoringCase(WideText::ToUtf8(Registry::TextOf(portName)), name);
}

// The present device of these (a class, or an interface's devices) that the name is of.
std::optional<DeviceIdentity> instanceAmong(const GUID &guid, DWORD flags, const std::string &name)
{
    const SetupApi *setup = SetupApi::Loaded();
    if (!setup)
        return std::nullopt;
    const HDEVINFO devices = setup->GetClassDevs(&guid, nullptr, nullptr, flags | DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<DeviceIdentity> found;
    SP_DEVINFO_DATA device{};
    // SetupAPI refuses the structure unless its size is set first.
    device.cbSize = sizeof device;
    for (DWORD index = 0; !found && setup->EnumDeviceInfo(devices, index, &device); ++index) {
        wchar_t instance[MAX_DEVICE_ID_LEN + 1] = {};
        if (!namedSo(*setup, devices, device, name)
            || !setup->GetDeviceInstanceId(devices, &device, instance, MAX_DEVICE_ID_LEN, nullptr))
            continue;
        // A friendly name names the port too: "USB Serial Port (COM7)".
        std::string words = WideText::ToUtf8(deviceText(*setup, devices, device, SPDRP_FRIENDLYNAME));
        // A bare description gets the port added, as friendly names have it: "USB Modem" on COM7
        // becomes "USB Modem (COM7)".
        if (const std::wstring description = deviceText(*setup, devices, device, SPDRP_DEVICEDESC);
            words.empty() && !description.empty())
            words = WideText::ToUtf8(description) + " (" + name + ")";
        // Instance IDs are compared without regard to case, as Windows does.
        std::string key = WideText::ToUtf8(instance);
        for (char &c : key)
            c = AsciiText::Upper(c);
        found = DeviceIdentity{"instance:" + key, words.empty() ? name : words};
    }
    // The loop has no return in it, so the list is freed whether or not a device was found.
    setup->DestroyDeviceInfoList(devices);
    return found;
}

} // namespace

DeviceIdentity IdentityOf(const std::string &portName)
{
    const std::string name = Win32CommDevice::IdentityOf(portName);
    if (name.empty())
        return {};
    if (auto identity = instanceAmong(GUID_DEVCLASS_PORTS, 0, name))
        return *identity;
    // DIGCF_DEVICEINTERFACE makes SetupAPI read the GUID as an interface class, not a setup class.
    if (auto identity = instanceAmong(GUID_DEVINTERFACE_COMPORT, DIGCF_DEVICEINTERFACE, name))
        return *identity;
    wchar_t target[1024];
    // Only the query's success matters; the target it gives is not used.
    if (QueryDosDeviceW(WideText::FromUtf8(name).c_str(), target, static_cast<DWORD>(std::size(target))) == 0)
        return {};
    return {"name:" + name, name};
}

} // namespace DeviceInstances
