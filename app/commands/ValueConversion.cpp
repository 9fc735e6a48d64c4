#include "ValueConversion.h"

#include "HexDigit.h"

namespace Commands {

namespace {

bool hasPrefix(QStringView s, const char *prefix)
{
    return s.startsWith(QLatin1String(prefix));
}

} // namespace

int32_t StrToInt(const QString &text)
{
    const auto invalid = [&text] {
        return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    };

    QStringView s(text);
    while (!s.isEmpty() && s.front() == u' ')
        s = s.mid(1);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }

    uint32_t magnitude = 0;
    if (hasPrefix(s, "0x") || hasPrefix(s, "0X") || hasPrefix(s, "$") || hasPrefix(s, "x") || hasPrefix(s, "X")) {
        s = s.mid(s.front() == u'0' ? 2 : 1);
        if (s.isEmpty())
            throw invalid();
        int significant = 0;
        for (QChar c : s) {
            const int d = orvane::HexDigitValue(c);
            if (d < 0)
                throw invalid();
            if (magnitude != 0 || d != 0)
                ++significant;
            if (significant > 8)
                throw invalid();
            magnitude = magnitude << 4 | static_cast<uint32_t>(d);
        }
        // A 32-bit pattern; the sign applies to it as to any number.
        return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    }

    if (s.isEmpty())
        throw invalid();
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t value = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            throw invalid();
        value = value * 10 + (c.unicode() - '0');
        if (value > limit)
            throw invalid();
    }
    return static_cast<int32_t>(negative ? 0 - value : value);
}

} // namespace Commands
