/*
 * Owns registry handles and carries values between the registry's bytes and C++ strings and
 * vectors. A RegistryKey holds one handle at most: Open, Create and move assignment close the one
 * it had. The functions in Registry take a bare HKEY and leave it open, so it stays the caller's.
 * ReadValue and ReadValues start again when a value outgrows its buffer.
 */
#include "RegistryKey.h"

#include "WideText.h"

#include <cstring>

RegistryKey &RegistryKey::operator=(RegistryKey &&other) noexcept
{
    // Without this check a self-move would close the key and end up empty.
    if (this != &other) {
        reset();
        m_key = other.release();
    }
    return *this;
}

void RegistryKey::reset()
{
    if (m_key)
        RegCloseKey(m_key);
    m_key = nullptr;
}

HKEY RegistryKey::release()
{
    HKEY key = m_key;
    m_key = nullptr;
    return key;
}

LSTATUS RegistryKey::Open(HKEY root, const std::wstring &path, REGSAM access)
{
    reset();
    return RegOpenKeyExW(root, path.c_str(), 0, access, &m_key);
}

LSTATUS RegistryKey::Create(HKEY root, const std::wstring &path, DWORD options, REGSAM access, bool *created)
{
    reset();
    DWORD disposition = 0;
    const LSTATUS status = RegCreateKeyExW(root, path.c_str(), 0, nullptr, options, access, nullptr, &m_key, &disposition);
    // The disposition means something only when the call succeeded.
    if (created)
        *created = status == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
    return status;
}

namespace Registry {

std::wstring PathOf(const std::vector<std::string> &keys)
{
    std::wstring path;
    for (const std::string &key : keys) {
        if (!path.empty())
            path += L'\\';
        path += WideText::FromUtf8(key);
    }
    return path;
}

LSTATUS ReadValue(HKEY key, const std::wstring &name, RegistryValue &value)
{
    value.name = name;
    // A value may grow between asking its size and reading it.
    for (;;) {
        DWORD size = 0;
        LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size);
        if (status != ERROR_SUCCESS)
            return status;
        // Room for the size just asked; if the value outgrew it, the second query says
        // ERROR_MORE_DATA and the loop asks anew.
        value.data.resize(size);
        status = RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &size);
        if (status == ERROR_MORE_DATA)
            continue;
        // Cut to what was really read, as the value may also have shrunk.
        value.data.resize(size);
        return status;
    }
}

namespace {

// ERROR_MORE_DATA when a value grew since the key's sizes were read.
LSTATUS readValuesOnce(HKEY key, std::vector<RegistryValue> &values)
{
    values.clear();
    DWORD count = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                                      &longestData, nullptr, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    for (DWORD index = 0; index < count; ++index) {
        // The longest name is counted without its NUL, so a longest name of 4 needs room for 5.
        // Both lengths are set anew for each value because RegEnumValueW overwrites them with the
        // actual ones.
        std::wstring name(longestName + 1, L'\0');
        DWORD nameLength = longestName + 1;
        RegistryValue value;
        value.data.resize(longestData);
        DWORD size = longestData;
        status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &value.type, value.data.data(), &size);
        // Values deleted since the count was taken end the list early, which is no failure.
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            return status;
        name.resize(nameLength);
        value.name = name;
        value.data.resize(size);
        values.push_back(std::move(value));
    }
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS ReadValues(HKEY key, std::vector<RegistryValue> &values)
{
    // Starts as ERROR_MORE_DATA so the first attempt runs. After three attempts that code goes to
    // the caller, unlike ReadValue, which has no limit.
    LSTATUS status = ERROR_MORE_DATA;
    for (int attempt = 0; attempt < 3 && status == ERROR_MORE_DATA; ++attempt)
        status = readValuesOnce(key, values);
    return status;
}

std::wstring TextOf(const RegistryValue &value)
{
    // The division rounds down: 9 bytes give 4 characters, and 8 bytes are copied.
    std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), value.data.data(), text.size() * sizeof(wchar_t));
    if (const std::size_t end = text.find(L'\0'); end != std::wstring::npos)
        text.resize(end);
    return text;
}

std::vector<BYTE> StringData(const std::wstring &text)
{
    // Zero-filled with one character to spare, which becomes the NUL: "COM7" takes 10 bytes.
    std::vector<BYTE> data((text.size() + 1) * sizeof(wchar_t), 0);
    std::memcpy(data.data(), text.c_str(), text.size() * sizeof(wchar_t));
    return data;
}

} // namespace Registry
