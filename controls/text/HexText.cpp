#include "HexText.h"

#include "HexDigit.h"

#include <algorithm>

namespace HexText {

namespace {

// The characters from the 1-based position on, at most count of them; empty when the
// position lies past the end or count is not positive (QString::left would take all).
QString CharactersFrom(const QString &text, int position, int count)
{
    if (position < 1 || position > text.size() || count <= 0)
        return {};
    return text.mid(position - 1, count);
}

} // namespace

uint32_t TextToValue(QStringView text, int radix)
{
    uint32_t result = 0;
    for (QChar c : text) {
        // Digit values come from 8-bit arithmetic on the character code, so letters
        // past F and other characters still give a number rather than an error.
        uint8_t d = static_cast<uint8_t>(c.unicode() - 48);
        if (d > 10)
            d = static_cast<uint8_t>(d - 7);
        result = result * static_cast<uint32_t>(radix) + d;
    }
    return result;
}

QString ValueToText(uint32_t n, int radix)
{
    QString text;
    do {
        const int digit = static_cast<int>(n % static_cast<uint32_t>(radix));
        text.prepend(QChar(digit < 10 ? '0' + digit : 'A' + digit - 10));
        n /= static_cast<uint32_t>(radix);
    } while (n != 0);
    return text;
}

uint32_t ClampValue(uint32_t v, const Rules &rules)
{
    if (!rules.validate)
        return v;
    const auto min = static_cast<uint32_t>(std::max(rules.minValue, 0));
    const auto max = static_cast<uint32_t>(std::max(rules.maxValue, 0));
    if (v < min)
        return min;
    if (v > max)
        return max;
    return v;
}

bool IsValidText(QStringView text, const Rules &rules)
{
    if (text.size() > MaxFieldLength)
        return false;
    uint64_t n = 0;
    for (QChar c : text) {
        if (!orvane::IsUpperHexDigit(c) || orvane::HexDigitValue(c) >= rules.radix)
            return false;
        n = n * static_cast<uint64_t>(rules.radix) + static_cast<uint64_t>(orvane::HexDigitValue(c));
        if (n > UINT32_MAX)
            return false; // the number would wrap on its way to the node
    }
    if (rules.validate && (n < static_cast<uint64_t>(std::max(rules.minValue, 0))
                           || n > static_cast<uint64_t>(std::max(rules.maxValue, 0))))
        return false;
    return true;
}

QString UpperCased(QString text)
{
    for (QChar &c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

QString TextAfterInsert(const QString &text, int selStart, int selLength, const QString &inserted)
{
    return CharactersFrom(text, 1, selStart) + inserted
           + CharactersFrom(text, selStart + selLength + 1, MaxFieldLength);
}

QString TextAfterRemovingSelection(const QString &text, int selStart, int selLength)
{
    return TextAfterInsert(text, selStart, selLength, {});
}

QString TextAfterBackspace(const QString &text, int selStart, int selLength)
{
    if (selLength > 0)
        return TextAfterRemovingSelection(text, selStart, selLength);
    return CharactersFrom(text, 1, selStart - 1) + CharactersFrom(text, selStart + 1, MaxFieldLength);
}

} // namespace HexText
