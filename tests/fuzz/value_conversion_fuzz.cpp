// The value box's conversion against a plainly written model of the rule.
#include "ValueConversion.h"

#include <cstdlib>
#include <optional>
#include <string>

using namespace Commands;

namespace {

bool isDecimal(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::optional<int32_t> model(std::string s)
{
    s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    for (const char *prefix : {"0x", "0X", "$", "x", "X"}) {
        if (s.rfind(prefix, 0) != 0)
            continue;
        std::string digits = s.substr(std::string(prefix).size());
        if (digits.empty())
            return std::nullopt;
        for (char c : digits)
            if (!isHex(c))
                return std::nullopt;
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        if (digits.size() > 8)
            return std::nullopt;
        const uint32_t pattern = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
        return static_cast<int32_t>(negative ? 0u - pattern : pattern);
    }
    if (s.empty())
        return std::nullopt;
    for (char c : s)
        if (!isDecimal(c))
            return std::nullopt;
    s.erase(0, std::min(s.find_first_not_of('0'), s.size() - 1));
    if (s.size() > 10)
        return std::nullopt;
    const long long magnitude = std::stoll(s);
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    // Bytes past ASCII are never digits, spaces or signs: they stand for any other character.
    std::optional<int32_t> got;
    try {
        got = StrToInt(text);
    } catch (const EConvertError &e) {
        if (e.message() != "'" + text + "' is not a valid integer value")
            std::abort();
    }
    if (got != model(text))
        std::abort();
    return 0;
}
