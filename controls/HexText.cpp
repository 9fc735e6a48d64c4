#include "controls/HexText.h"

int32_t TextToValue(QStringView text, int radix)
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
    return static_cast<int32_t>(result);
}

QString ValueToText(int32_t v, int radix)
{
    uint32_t n = static_cast<uint32_t>(v);
    QString text;
    do {
        const int digit = static_cast<int>(n % static_cast<uint32_t>(radix));
        text.prepend(QChar(digit < 10 ? '0' + digit : 'A' + digit - 10));
        n /= static_cast<uint32_t>(radix);
    } while (n != 0);
    return text;
}

int32_t ClampValue(int32_t v, const HexRange &range)
{
    if (v < 0)
        v = 0;
    if (!range.validate)
        return v;
    if (v < range.minValue)
        return range.minValue;
    if (v > range.maxValue)
        return range.maxValue;
    return v;
}

bool IsValidText(QStringView text, const HexRange &range)
{
    for (QChar c : text) {
        const bool hexDigit = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
        if (!hexDigit || TextToValue(QStringView(&c, 1), range.radix) >= range.radix)
            return false;
    }
    if (range.validate) {
        const int32_t n = TextToValue(text, range.radix);
        if (n < range.minValue || n > range.maxValue)
            return false;
    }
    return true;
}

QString Copy(const QString &text, int start, int count)
{
    if (start < 1 || start > text.size() || count <= 0)
        return {};
    return text.mid(start - 1, count);
}

QString TextAfterInsert(const QString &text, int selStart, int selLength, const QString &inserted)
{
    return Copy(text, 1, selStart) + inserted + Copy(text, selStart + selLength + 1, MaxFieldLength);
}

QString TextAfterRemovingSelection(const QString &text, int selStart, int selLength)
{
    return TextAfterInsert(text, selStart, selLength, {});
}

QString TextAfterBackspace(const QString &text, int selStart, int selLength)
{
    if (selLength > 0)
        return TextAfterRemovingSelection(text, selStart, selLength);
    return Copy(text, 1, selStart - 1) + Copy(text, selStart + 1, MaxFieldLength);
}

QString TextAfterDelete(const QString &text, int selStart, int selLength)
{
    if (selLength > 0)
        return TextAfterRemovingSelection(text, selStart, selLength);
    return Copy(text, 1, selStart) + Copy(text, selStart + 2, MaxFieldLength);
}
