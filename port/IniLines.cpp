#include "IniLines.h"

#include <QMap>

namespace Settings {

QString SpellingIn(const QStringList &names, const QString &name)
{
    if (names.contains(name))
        return name;
    for (const QString &candidate : names)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    return {};
}

std::optional<IniSection> RawIniSection(const QByteArray &bytes, const QString &group)
{
    QMap<QString, QStringList> sections; // by spelling
    QStringList *current = nullptr;
    for (const QByteArray &rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = name.compare(group, Qt::CaseInsensitive) == 0 ? &sections[name] : nullptr;
        } else if (current) {
            *current << line;
        }
    }
    const QString name = SpellingIn(sections.keys(), group);
    if (name.isEmpty())
        return std::nullopt;
    return IniSection{name, sections.value(name)};
}

QString RawIniText(const IniSection &section, const QString &name)
{
    QString found;
    for (const QString &line : section.lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == name)
            found = line.mid(equals + 1).trimmed();
    }
    return found;
}

} // namespace Settings
