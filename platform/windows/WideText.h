#pragma once

#include <string>
#include <string_view>

// The one place text crosses between the core and Win32: the core holds UTF-8, every Win32
// call of ours takes and gives UTF-16 (the W functions), so no text depends on the user's
// code page. What does not convert (a lone surrogate, a byte that starts no UTF-8
// character) becomes U+FFFD rather than failing the call it came from.
namespace WideText {

std::wstring FromUtf8(std::string_view utf8);
std::string ToUtf8(std::wstring_view wide);

} // namespace WideText
