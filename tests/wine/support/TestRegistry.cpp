/*
 * Writes, lists and removes registry values for tests, with a key given as one text. Each function
 * that takes a key for its own calls first splits it with rootOf into a root handle and a wide
 * path. PutText and PutNumber only build the bytes and pass them to PutBytes, which creates the
 * key when needed. Values goes the other way: describe turns each stored value into a line, and
 * the lines are sorted.
 */
#include "TestRegistry.h"

#include "WideText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace TestRegistry {

namespace {

// HKCU\Software\X gives HKEY_CURRENT_USER and the path Software\X. A prefix other than HKLM counts
// as the current user's. Without a backslash, npos + 1 wraps to 0 and the whole text becomes the
// path.
HKEY rootOf(const std::string &key, std::wstring &path)
{
    const std::size_t slash = key.find('\\');
    path = WideText::FromUtf8(key.substr(slash + 1));
    return key.starts_with("HKLM") ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::string describe(const std::wstring &name, DWORD type, const std::vector<BYTE> &data)
{
    std::string text = WideText::ToUtf8(name);
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::wstring value(data.size() / 2, L'\0');
        std::memcpy(value.data(), data.data(), value.size() * 2);
        // Stored text usually ends in a null, which is cut off here; without one, find gives npos
        // and min keeps the full length.
        value.resize(std::min(value.size(), value.find(L'\0')));
        return text + (type == REG_SZ ? " REG_SZ " : " REG_EXPAND_SZ ") + WideText::ToUtf8(value);
    }
    if (type == REG_DWORD && data.size() == 4) {
        DWORD number = 0;
        std::memcpy(&number, data.data(), 4);
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(number));
        return text + " REG_DWORD " + hex;
    }
    return text + " type " + std::to_string(type) + ", " + std::to_string(data.size()) + " bytes";
}

} // namespace

void PutBytes(const std::string &key, const std::string &name, DWORD type, const std::vector<BYTE> &data)
{
    std::wstring path;
    const HKEY root = rootOf(key, path);
    HKEY handle = nullptr;
    // ASSERT_EQ returns from this function only, so the calling test runs on after the failure is
    // recorded.
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr), ERROR_SUCCESS)
        << key;
    EXPECT_EQ(RegSetValueExW(handle, WideText::FromUtf8(name).c_str(), 0, type, data.data(), DWORD(data.size())),
              ERROR_SUCCESS)
        << key << ' ' << name;
    RegCloseKey(handle);
}

void PutText(const std::string &key, const std::string &name, const std::string &text, DWORD type)
{
    const std::wstring wide = WideText::FromUtf8(text);
    // The extra wide character stays zero and is stored as the terminator: COM7 takes (4 + 1) * 2
    // = 10 bytes.
    std::vector<BYTE> data((wide.size() + 1) * 2, 0);
    std::memcpy(data.data(), wide.c_str(), wide.size() * 2);
    PutBytes(key, name, type, data);
}

void PutNumber(const std::string &key, const std::string &name, DWORD number)
{
    std::vector<BYTE> data(4);
    std::memcpy(data.data(), &number, 4);
    PutBytes(key, name, REG_DWORD, data);
}

void MakeKey(const std::string &key)
{
    std::wstring path;
    const HKEY root = rootOf(key, path);
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &handle, nullptr), ERROR_SUCCESS);
    RegCloseKey(handle);
}

std::string Values(const std::string &key)
{
    std::wstring path;
    const HKEY root = rootOf(key, path);
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return "";
    std::vector<std::string> lines;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        // Both sizes are set anew in each round, because the call replaces them with the lengths
        // it found.
        DWORD nameLength = 256;
        std::vector<BYTE> data(4096);
        DWORD size = DWORD(data.size());
        DWORD type = 0;
        if (RegEnumValueW(handle, index, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            break;
        data.resize(size);
        lines.push_back(describe(std::wstring(name, nameLength), type, data));
    }
    RegCloseKey(handle);
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

bool Exists(const std::string &key)
{
    std::wstring path;
    const HKEY root = rootOf(key, path);
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

void Delete(const std::string &key)
{
    std::wstring path;
    const HKEY root = rootOf(key, path);
    // The results are ignored, so a key that is not there is no failure.
    RegDeleteTreeW(root, path.c_str());
    RegDeleteKeyW(root, path.c_str());
}

} // namespace TestRegistry
