/*
 * Joins two sources into the port list: the values under SERIALCOMM decide which ports there are,
 * and SetupAPI's present devices only add friendly names to them. Read goes to the registry first
 * and returns its error before SetupAPI is asked anything. The two are matched by port name
 * regardless of case, and the result keeps the registry's order, repeats included.
 */
#include "SerialPorts.h"

#include "AsciiText.h"
#include "RegistryKey.h"
#include "SetupApi.h"
#include "WideText.h"

#include <initguid.h>
#include <windows.h>
#include <devguid.h>

#include <map>

namespace SerialPorts {

namespace {

// Neither of COM7 and com7 is less than the other once both are lowered, so the map takes them as
// one key.
struct CaseInsensitiveLess {
    bool operator()(const std::string &a, const std::string &b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(AsciiText::Lower(x)) < static_cast<unsigned char>(AsciiText::Lower(y));
        });
    }
};

using FriendlyNames = std::map<std::string, std::string, CaseInsensitiveLess>;

std::wstring deviceText(const SetupApi &setup, HDEVINFO devices, SP_DEVINFO_DATA &device)
{
    wchar_t text[256] = {};
    DWORD type = 0;
    // The size passed holds back one wchar_t (510 of 512 bytes), so the zeroed buffer still ends
    // the text when the stored string has no terminator. A name too long for it fails the call and
    // reads as none.
    if (!setup.GetDeviceRegistryProperty(devices, &device, SPDRP_FRIENDLYNAME, &type, reinterpret_cast<BYTE *>(text),
                                           sizeof text - sizeof(wchar_t), nullptr)
        || type != REG_SZ)
        return {};
    return text;
}

// Each present port device's friendly name by its port name (the device key's PortName).
// Without SetupAPI's answer the list still holds every port, by name alone.
FriendlyNames friendlyNames()
{
    FriendlyNames names;
    const SetupApi *setup = SetupApi::Loaded();
    if (!setup)
        return names;
    const HDEVINFO devices = setup->GetClassDevs(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return names;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; setup->EnumDeviceInfo(devices, index, &device); ++index) {
        const HKEY key = setup->OpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
        // SetupDiOpenDevRegKey fails with INVALID_HANDLE_VALUE, not null; there is then no key to
        // close.
        if (key == INVALID_HANDLE_VALUE)
            continue;
        RegistryValue portName;
        const bool named = Registry::ReadValue(key, L"PortName", portName) == ERROR_SUCCESS && portName.type == REG_SZ;
        RegCloseKey(key);
        const std::wstring friendly = named ? deviceText(*setup, devices, device) : std::wstring();
        if (!friendly.empty())
            names.emplace(WideText::ToUtf8(Registry::TextOf(portName)), WideText::ToUtf8(friendly));
    }
    setup->DestroyDeviceInfoList(devices);
    return names;
}

} // namespace

int Read(std::vector<Entry> &ports)
{
    ports.clear();
    RegistryKey key;
    LSTATUS status = key.Open(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", KEY_QUERY_VALUE);
    if (status == ERROR_FILE_NOT_FOUND)
        return 0;
    std::vector<RegistryValue> values;
    if (status == ERROR_SUCCESS)
        status = Registry::ReadValues(key.get(), values);
    if (status != ERROR_SUCCESS)
        return static_cast<int>(status);

    const FriendlyNames friendly = friendlyNames();
    for (const RegistryValue &value : values)
        if (value.type == REG_SZ)
            if (std::string name = WideText::ToUtf8(Registry::TextOf(value)); !AsciiText::Trimmed(name).empty()) {
                // Looked up before the move below takes name's text away.
                const auto found = friendly.find(name);
                ports.push_back({std::move(name), found == friendly.end() ? std::string() : found->second});
            }
    return 0;
}

} // namespace SerialPorts
