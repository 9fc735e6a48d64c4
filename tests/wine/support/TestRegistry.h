#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The registry as a test sets it up and reads it back, by the plain Win32 calls (not the
// code under test), keys named as reg.exe names them: HKCU\Software\..., HKLM\Software\...
// (64-bit view; the 32-bit one is HKLM\Software\WOW6432Node\...).
namespace TestRegistry {

void PutText(const std::string &key, const std::string &name, const std::string &text, DWORD type = REG_SZ);
void PutNumber(const std::string &key, const std::string &name, DWORD number);
void PutBytes(const std::string &key, const std::string &name, DWORD type, const std::vector<BYTE> &data);
void MakeKey(const std::string &key);

// The key's values as reg.exe's query lists them, one a line, sorted: "Port REG_SZ COM7",
// "CustomBaudRate REG_DWORD 0x3d090"; "" when the key is not there.
std::string Values(const std::string &key);

bool Exists(const std::string &key);

// Removes the key and everything below it, if it is there.
void Delete(const std::string &key);

} // namespace TestRegistry
