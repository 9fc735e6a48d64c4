#include "CutLineKeys.h"

#include "RegistryKey.h"
#include "SettingsPath.h"
#include "WideText.h"

CutLineKeys::CutLineKeys(std::wstring parentPath) : m_parent(std::move(parentPath)), m_path(m_parent + L"\\CutLines") {}

bool CutLineKeys::IsCut(const std::string &device)
{
    if (m_unsaved.contains(device))
        return true;
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, m_path, KEY_QUERY_VALUE) != ERROR_SUCCESS)
        return false;
    RegistryValue value;
    return Registry::ReadValue(key.get(), WideText::FromUtf8(device), value) == ERROR_SUCCESS;
}

void CutLineKeys::SetCut(const std::string &device, bool cut)
{
    const std::wstring name = WideText::FromUtf8(device);
    RegistryKey key;
    if (!cut) {
        m_unsaved.erase(device);
        if (key.Open(HKEY_CURRENT_USER, m_path, KEY_SET_VALUE) == ERROR_SUCCESS)
            RegDeleteValueW(key.get(), name.c_str());
        return;
    }
    // The parent first and lasting: a volatile key made with its missing parents makes them
    // volatile too, and no lasting key (the settings) may be made below a volatile one.
    RegistryKey parent;
    const DWORD one = 1;
    const bool kept = parent.Create(HKEY_CURRENT_USER, m_parent, REG_OPTION_NON_VOLATILE, KEY_CREATE_SUB_KEY) == ERROR_SUCCESS
                      && key.Create(parent.get(), L"CutLines", REG_OPTION_VOLATILE, KEY_SET_VALUE) == ERROR_SUCCESS
                      && RegSetValueExW(key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one),
                                        sizeof one) == ERROR_SUCCESS;
    if (kept)
        m_unsaved.erase(device);
    else
        m_unsaved.insert(device);
}

CutLineMemory &SystemCutLineMemory()
{
    static CutLineKeys memory([] {
        const std::optional<Settings::SettingsKey> key = Settings::ParseSettingsPath(Settings::ToolSettingsPath);
        return Registry::PathOf(key->keys);
    }());
    return memory;
}
