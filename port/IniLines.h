#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A settings file's lines as written, for what QSettings reads otherwise: it tells groups
// apart by letter case, and reads a value with an unquoted comma as a list.
namespace Settings {

// The spelling of name in names, found without regard to letter case (a hand-written file
// may say PORT or [comport]); the exact spelling first, else the first found; empty if none.
QString SpellingIn(const QStringList &names, const QString &name);

struct IniSection {
    QString name; // as the file spells it
    QStringList lines;
};

// The lines of the section headed by a group of this name in any letter case.
std::optional<IniSection> RawIniSection(const QByteArray &bytes, const QString &group);

// The value as its line has it, after "name=", trimmed; the last such line holds, as for
// QSettings. A by-id path may hold a comma: such a value is the text it is.
QString RawIniText(const IniSection &section, const QString &name);

} // namespace Settings
