#include "CommandWords.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "HexText.h"
#include "ValueConversion.h"

namespace Send {

std::optional<uint32_t> NodeAddressFromText(const QString &text)
{
    // The address field's own rules: hexadecimal digits in either case, at most 32 bits.
    // The field reads an empty text as 0; on a command line it is a missing word.
    const QString digits = HexText::UpperCased(text);
    if (digits.isEmpty() || !HexText::IsValidText(digits, HexText::Rules{}))
        return std::nullopt;
    return HexText::TextToValue(digits, 16);
}

char CommandCodeFor(const QString &text)
{
    const QString wanted = text.simplified();
    for (std::size_t row = 0; row < Commands::CommandNames.size(); ++row) {
        const char code = Commands::CommandCodes[row];
        const std::string_view name = Commands::CommandNames[row];
        const QString caption = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        if (wanted.compare(QChar::fromLatin1(code), Qt::CaseInsensitive) == 0
            || wanted.compare(caption, Qt::CaseInsensitive) == 0)
            return code;
    }
    return 0;
}

namespace {

// When the words start with a command and a value and go on after them, what is wrong is
// the words after the value, not the command they would make with it ("10 B 200 extra").
std::optional<QString> tooManyWords(const QStringList &words)
{
    for (qsizetype value = 2; value < words.size() - 1; ++value) {
        if (CommandCodeFor(words.mid(1, value - 1).join(u' ')) == 0)
            continue;
        const QStringList extra = words.mid(value + 1);
        const QString what = extra.size() == 1 ? QStringLiteral("is one word too many")
                                               : QStringLiteral("are %1 words too many").arg(extra.size());
        return QStringLiteral("'%1' %2: a command is ADDR CMD VALUE").arg(extra.join(u' '), what);
    }
    return std::nullopt;
}

} // namespace

QByteArray CommandLineFromWords(const QStringList &words)
{
    if (words.size() < 3)
        throw EBadCommand(QStringLiteral("'%1' is not a command: it takes ADDR CMD VALUE").arg(words.join(u' ')));
    const std::optional<uint32_t> address = NodeAddressFromText(words.front());
    if (!address)
        throw EBadCommand(QStringLiteral("'%1' is not a valid node address").arg(words.front()));
    const QString command = words.mid(1, words.size() - 2).join(u' ');
    const char code = CommandCodeFor(command);
    if (code == 0)
        throw EBadCommand(tooManyWords(words).value_or(QStringLiteral("'%1' is not a command").arg(command)));
    const int32_t value = Commands::StrToInt(words.back());
    return Commands::FormatCommandLine(*address, code, value);
}

std::optional<QStringList> ScriptLineWords(const QString &line)
{
    QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i)
        if (words[i].startsWith(u'#')) {
            words.resize(i);
            break;
        }
    if (words.isEmpty())
        return std::nullopt;
    return words;
}

QString EscapedBytes(const QByteArray &bytes)
{
    QString text;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\\')
            text += QStringLiteral("\\\\");
        else if (c == '\r')
            text += QStringLiteral("\\r");
        else if (c == '\n')
            text += QStringLiteral("\\n");
        else if (c == '\t')
            text += QStringLiteral("\\t");
        else if (c >= 0x20 && c < 0x7F)
            text += QChar::fromLatin1(byte);
        else
            text += QStringLiteral("\\x") + QString::number(c, 16).rightJustified(2, u'0').toUpper();
    }
    return text;
}

} // namespace Send
