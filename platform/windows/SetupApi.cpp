#include "SetupApi.h"

#include <type_traits>

const SetupApi *SetupApi::Loaded()
{
    static const SetupApi api = [] {
        SetupApi a;
        const HMODULE dll = LoadLibraryW(L"setupapi.dll"); // kept until the program ends
        if (!dll)
            return a;
        auto get = [dll](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                reinterpret_cast<void *>(GetProcAddress(dll, name)));
        };
        get(a.GetClassDevs, "SetupDiGetClassDevsW");
        get(a.EnumDeviceInfo, "SetupDiEnumDeviceInfo");
        get(a.OpenDevRegKey, "SetupDiOpenDevRegKey");
        get(a.GetDeviceRegistryProperty, "SetupDiGetDeviceRegistryPropertyW");
        get(a.GetDeviceInstanceId, "SetupDiGetDeviceInstanceIdW");
        get(a.DestroyDeviceInfoList, "SetupDiDestroyDeviceInfoList");
        return a;
    }();
    const bool whole = api.GetClassDevs && api.EnumDeviceInfo && api.OpenDevRegKey && api.GetDeviceRegistryProperty
                       && api.GetDeviceInstanceId && api.DestroyDeviceInfoList;
    return whole ? &api : nullptr;
}
