/*
 * Answers whether a device's line is cut, from memory where it must and from the registry
 * otherwise. IsCut asks the marks that could not be written first, then the held devices, then the
 * registry key. Between Hold and Release the registry value does not tell the line's state, since
 * Hold writes it for a line that is not cut too; m_held has the answer then.
 */
#include "CutLineKeys.h"

#include "RegistryKey.h"
#include "SettingsPath.h"
#include "WideText.h"

// m_path is built from m_parent, as parentPath is already moved from; this relies on m_parent
// being declared first.
CutLineKeys::CutLineKeys(std::wstring parentPath) : m_parent(std::move(parentPath)), m_path(m_parent + L"\\CutLines") {}

bool CutLineKeys::IsCut(const std::string &device)
{
    if (m_unsaved.contains(device))
        return true;
    if (const auto held = m_held.find(device); held != m_held.end())
        return held->second;
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, m_path, KEY_QUERY_VALUE) != ERROR_SUCCESS)
        return false;
    RegistryValue value;
    // Only the value's presence counts, not its data.
    return Registry::ReadValue(key.get(), WideText::FromUtf8(device), value) == ERROR_SUCCESS;
}

void CutLineKeys::SetCut(const std::string &device, bool cut)
{
    if (const auto held = m_held.find(device); held != m_held.end()) {
        held->second = cut;
        if (!cut)
            m_unsaved.erase(device); // the value stays until Release
        else if (m_unsaved.contains(device) && writeMark(device))
            m_unsaved.erase(device);
        return;
    }
    if (!cut) {
        m_unsaved.erase(device);
        removeMark(device);
        return;
    }
    if (writeMark(device))
        m_unsaved.erase(device);
    else
        m_unsaved.insert(device);
}

void CutLineKeys::Hold(const std::string &device)
{
    if (m_held.contains(device))
        return;
    // Asked before writeMark and before the entry in m_held, as either would change what IsCut
    // answers.
    const bool cut = IsCut(device);
    m_held[device] = cut;
    // Not kept: only this process can guard a line it is cut in, as after SetCut.
    if (!writeMark(device) && cut)
        m_unsaved.insert(device);
}

void CutLineKeys::Release(const std::string &device)
{
    const auto held = m_held.find(device);
    if (held == m_held.end())
        return;
    // Copied before the erase, which ends the iterator.
    const bool cut = held->second;
    m_held.erase(held);
    if (!cut)
        removeMark(device);
}

bool CutLineKeys::writeMark(const std::string &device)
{
    // The parent first and lasting: a volatile key made with its missing parents makes them
    // volatile too, and no lasting key (the settings) may be made below a volatile one.
    RegistryKey parent;
    RegistryKey key;
    const DWORD one = 1;
    return parent.Create(HKEY_CURRENT_USER, m_parent, REG_OPTION_NON_VOLATILE, KEY_CREATE_SUB_KEY) == ERROR_SUCCESS
           && key.Create(parent.get(), L"CutLines", REG_OPTION_VOLATILE, KEY_SET_VALUE) == ERROR_SUCCESS
           && RegSetValueExW(key.get(), WideText::FromUtf8(device).c_str(), 0, REG_DWORD,
                             reinterpret_cast<const BYTE *>(&one), sizeof one) == ERROR_SUCCESS;
}

void CutLineKeys::removeMark(const std::string &device)
{
    RegistryKey key;
    // Opened, not created: without the key there is no mark to remove.
    if (key.Open(HKEY_CURRENT_USER, m_path, KEY_SET_VALUE) == ERROR_SUCCESS)
        RegDeleteValueW(key.get(), WideText::FromUtf8(device).c_str());
}

CutLineMemory &SystemCutLineMemory()
{
    return SystemCutLineKeys();
}

CutLineKeys &SystemCutLineKeys()
{
    // Made at the first call and shared by all callers, so m_held and m_unsaved are one state.
    static CutLineKeys memory([] {
        const std::optional<Settings::SettingsKey> key = Settings::ParseSettingsPath(Settings::ToolSettingsPath);
        return Registry::PathOf(key->keys);
    }());
    return memory;
}
