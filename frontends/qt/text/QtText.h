#pragma once

#include <QString>

#include <string>
#include <string_view>

// Where the core's text meets Qt's: the core holds UTF-8 (std::string), Qt UTF-16 (QString).
// Every conversion of the Qt front end goes through here.
namespace QtText {

inline QString ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string ToUtf8(const QString &text)
{
    return text.toStdString();
}

} // namespace QtText
