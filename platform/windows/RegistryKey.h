#pragma once

#include <windows.h>

#include <string>
#include <vector>

// An open registry key, closed when it goes; and the few ways of ours to reach keys and
// values. Every call answers with the registry's own code (ERROR_SUCCESS, or
// ERROR_FILE_NOT_FOUND for a key or value that is not there).
class RegistryKey
{
public:
    RegistryKey() = default;
    ~RegistryKey() { reset(); }
    RegistryKey(RegistryKey &&other) noexcept : m_key(other.release()) {}
    RegistryKey &operator=(RegistryKey &&other) noexcept;
    RegistryKey(const RegistryKey &) = delete;
    RegistryKey &operator=(const RegistryKey &) = delete;

    HKEY get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }

    LSTATUS Open(HKEY root, const std::wstring &path, REGSAM access);

    // Creates the key where it is missing, and each missing key above it, with these options
    // (REG_OPTION_VOLATILE), or opens it. created: whether the key itself is new.
    LSTATUS Create(HKEY root, const std::wstring &path, DWORD options, REGSAM access, bool *created = nullptr);

private:
    void reset();
    HKEY release();

    HKEY m_key = nullptr;
};

// One value as the registry holds it.
struct RegistryValue {
    std::wstring name; // as it is spelled in the key
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

namespace Registry {

// Keys joined into a path below a root: Software\Tarvelle\Orvane.
std::wstring PathOf(const std::vector<std::string> &keys);

// The value of that name in any letter case.
LSTATUS ReadValue(HKEY key, const std::wstring &name, RegistryValue &value);

// Every value the key holds.
LSTATUS ReadValues(HKEY key, std::vector<RegistryValue> &values);

// A string value's text: up to its first NUL, an odd last byte left out.
std::wstring TextOf(const RegistryValue &value);

// The bytes of a string value holding text, its NUL included.
std::vector<BYTE> StringData(const std::wstring &text);

} // namespace Registry
