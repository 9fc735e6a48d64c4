// The number field's text rules against a plainly written model of them.
#include "tests/fuzz/FuzzInput.h"

#include "EditedText.h"
#include "HexText.h"

#include <cstdlib>

using namespace HexText;

namespace {

constexpr int Radices[] = {16, 10, 8, 2};

// Digit value of one 8-bit character: '0'..':' count up from 0; every other code is taken
// 7 lower, so that 'A'..'F' are 10..15, all modulo 256.
uint32_t modelDigit(unsigned char c)
{
    const unsigned d = (c - 48u) & 0xFF;
    return d > 10 ? ((d - 7u) & 0xFF) : d;
}

uint32_t modelValue(const std::string &text, int radix)
{
    uint64_t v = 0;
    for (unsigned char c : text)
        v = (v * static_cast<unsigned>(radix) + modelDigit(c)) % (uint64_t(1) << 32);
    return static_cast<uint32_t>(v);
}

std::string maxDigits(int radix)
{
    std::string digits;
    for (uint64_t n = UINT32_MAX; n != 0; n /= static_cast<unsigned>(radix))
        digits.insert(digits.begin(), "0123456789ABCDEF"[n % static_cast<unsigned>(radix)]);
    return digits;
}

bool modelValid(const std::string &text, const Rules &r)
{
    if (text.size() > MaxFieldLength)
        return false;
    const std::string digits = std::string("0123456789ABCDEF").substr(0, static_cast<size_t>(r.radix));
    if (text.find_first_not_of(digits) != std::string::npos)
        return false;
    // A number fits in 32 bits when its digits, leading zeros aside, are no more than those
    // of 2^32 - 1, or as many and not greater.
    const std::string significant = text.substr(std::min(text.size(), text.find_first_not_of('0')));
    const std::string widest = maxDigits(r.radix);
    if (significant.size() > widest.size() || (significant.size() == widest.size() && significant > widest))
        return false;
    if (!r.validate)
        return true;
    const int64_t n = modelValue(text, r.radix);
    return n >= r.minValue && n <= r.maxValue;
}

std::string modelUpperCased(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t flags = in.byte();
    Rules range;
    range.radix = Radices[flags & 3];
    range.validate = flags & 4;
    range.minValue = std::abs(in.int32() % 100000);
    range.maxValue = std::abs(in.int32() % 100000);
    const auto number = static_cast<uint32_t>(in.int32());
    const int selStart = in.byte();
    const int selLength = in.byte();
    std::string text = in.rest();
    if (text.size() > MaxFieldLength)
        text.resize(MaxFieldLength);

    check(TextToValue(text, range.radix) == modelValue(text, range.radix));
    check(IsValidText(text, range) == modelValid(text, range));

    // Writing a number and reading it back gives the clamped number, in digits the field accepts.
    const uint32_t clamped = ClampValue(number, range);
    check(range.validate || clamped == number);
    if (range.validate && range.minValue <= range.maxValue)
        check(int64_t(clamped) >= range.minValue && int64_t(clamped) <= range.maxValue);
    const std::string digits = ValueToText(clamped, range.radix);
    check(TextToValue(digits, range.radix) == clamped);
    check(digits == "0" || !digits.starts_with('0'));
    check(IsValidText(digits, Rules{range.radix, false, 0, 0}));
    check(UpperCased(text) == modelUpperCased(text));

    // The guards' candidate texts are plain string edits.
    const int start = std::min<int>(selStart, static_cast<int>(text.size()));
    const int length = std::min<int>(selLength, static_cast<int>(text.size()) - start);
    std::string removed = text;
    removed.erase(static_cast<size_t>(start), static_cast<size_t>(length));
    check(EditedText::SelectionRemoved(std::string_view(text), start, length) == removed);
    std::string inserted = removed;
    inserted.insert(static_cast<size_t>(start), "7F");
    check(EditedText::Inserted(std::string_view(text), start, length, "7F") == inserted);
    std::string backspaced = text;
    if (length > 0)
        backspaced = removed;
    else if (start > 0)
        backspaced.erase(static_cast<size_t>(start - 1), 1);
    check(EditedText::Backspaced(std::string_view(text), start, length) == backspaced);
    return 0;
}
