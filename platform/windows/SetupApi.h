#pragma once

#include <windows.h>
#include <setupapi.h>

// SetupAPI, loaded the first time a port's device is asked about rather than at the
// program's start: the window's first paint needs none of it (the setup dialog's port list
// and the lost device's identity do), and importing it would delay that paint.
struct SetupApi {
    decltype(&SetupDiGetClassDevsW) GetClassDevs = nullptr;
    decltype(&SetupDiEnumDeviceInfo) EnumDeviceInfo = nullptr;
    decltype(&SetupDiOpenDevRegKey) OpenDevRegKey = nullptr;
    decltype(&SetupDiGetDeviceRegistryPropertyW) GetDeviceRegistryProperty = nullptr;
    decltype(&SetupDiGetDeviceInstanceIdW) GetDeviceInstanceId = nullptr;
    decltype(&SetupDiDestroyDeviceInfoList) DestroyDeviceInfoList = nullptr;

    // Null when the DLL or one of its functions is missing.
    static const SetupApi *Loaded();
};
