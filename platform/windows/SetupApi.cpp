/*
 * Looks the SetupAPI functions up once, on the first call to Loaded, and keeps the outcome for the
 * life of the program: later calls get the same table, or null again without another try.
 */
#include "SetupApi.h"

#include "LateDll.h"

#include <optional>

const SetupApi *SetupApi::Loaded()
{
    static const std::optional<SetupApi> api = []() -> std::optional<SetupApi> {
        const LateDll dll(L"setupapi.dll");
        SetupApi a;
        // The first missing function ends the chain, and the partly filled table is dropped.
        const bool whole = dll.Get(a.GetClassDevs, "SetupDiGetClassDevsW")
                           && dll.Get(a.EnumDeviceInfo, "SetupDiEnumDeviceInfo")
                           && dll.Get(a.OpenDevRegKey, "SetupDiOpenDevRegKey")
                           && dll.Get(a.GetDeviceRegistryProperty, "SetupDiGetDeviceRegistryPropertyW")
                           && dll.Get(a.GetDeviceInstanceId, "SetupDiGetDeviceInstanceIdW")
                           && dll.Get(a.DestroyDeviceInfoList, "SetupDiDestroyDeviceInfoList");
        return whole ? std::optional(a) : std::nullopt;
    }();
    return api ? &*api : nullptr;
}
