#include "SettingsStore.h"

#include "IniLines.h"
#include "SettingsFile.h"
#include "SettingsRecord.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace Settings {

std::optional<SettingsLocation> SettingsLocationFor(const QString &settingsPath, const QString &componentName)
{
    const qsizetype slash = settingsPath.indexOf(u'\\');
    const QString root = settingsPath.left(slash < 0 ? settingsPath.size() : slash);
    // Both roots map to the user's own file: a machine-wide one would be writable by root alone.
    if (root.compare(u"HKEY_LOCAL_MACHINE", Qt::CaseInsensitive) != 0
        && root.compare(u"HKEY_CURRENT_USER", Qt::CaseInsensitive) != 0)
        return std::nullopt;

    QStringList keys = settingsPath.mid(root.size()).split(u'\\', Qt::SkipEmptyParts);
    if (!keys.isEmpty() && keys.front().compare(u"Software", Qt::CaseInsensitive) == 0)
        keys.removeFirst();
    if (keys.isEmpty())
        return std::nullopt;

    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return SettingsLocation{configDir + u'/' + keys.join(u'/') + QStringLiteral(".ini"), componentName};
}

namespace {

bool isRecordName(const QString &name)
{
    if (name.compare(QLatin1String(PortKey), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String(CustomBaudRateKey), Qt::CaseInsensitive) == 0)
        return true;
    for (const ChoiceKey &key : ChoiceKeys())
        if (name.compare(QLatin1String(key.key), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// QSettings keeps what it parsed of a file under the file's name and trusts it while the
// file's size and time stay the same, so a second look at a damaged file found nothing
// wrong. Every parse is of a copy under a name of its own.
class ScratchCopy
{
public:
    explicit ScratchCopy(const QByteArray &bytes)
        : m_file(QDir::tempPath() + QStringLiteral("/orvane-settings-XXXXXX.ini"))
    {
        m_made = m_file.open() && m_file.write(bytes) == bytes.size() && m_file.flush();
        m_file.close();
    }

    bool made() const { return m_made; }
    QString fileName() const { return m_file.fileName(); }

private:
    QTemporaryFile m_file;
    bool m_made = false;
};

class RecordReader
{
public:
    RecordReader(const QSettings &store, const std::optional<IniSection> &section)
        : m_store(store), m_section(section), m_names(store.childKeys())
    {
    }

    // A missing text reads as empty; a value of another kind (bytes, a number) cannot be used.
    std::optional<QString> text(const QString &name) const
    {
        const QString spelling = SpellingIn(m_names, name);
        if (spelling.isEmpty())
            return QString();
        const QVariant value = m_store.value(spelling);
        if (value.typeId() == QMetaType::QStringList && m_section)
            return RawIniText(*m_section, spelling);
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        return value.toString();
    }

    // From the file it reads as text; what this process stored itself may still be a number.
    std::optional<int32_t> integer(const QString &name) const
    {
        const QString spelling = SpellingIn(m_names, name);
        const QVariant value = spelling.isEmpty() ? QVariant() : m_store.value(spelling);
        const bool scalar = value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Int;
        bool isInteger = false;
        const int number = scalar ? value.toString().toInt(&isInteger) : 0;
        if (!isInteger)
            return std::nullopt;
        return number;
    }

private:
    const QSettings &m_store;
    const std::optional<IniSection> &m_section;
    QStringList m_names;
};

// Reads the record value by value in its order; false at the first value that cannot be
// used, leaving the values read before it set.
bool ReadSettingsRecord(const RecordReader &reader, TComSettings &settings)
{
    const std::optional<QString> port = reader.text(QLatin1String(PortKey));
    if (!port)
        return false;
    settings.Port = *port;
    for (const ChoiceKey &key : ChoiceKeys()) {
        const std::optional<QString> text = reader.text(QLatin1String(key.key));
        if (!text)
            return false;
        // A text that matches none of the choices (an empty one included) falls back.
        const int index = IndexOfText(key.texts, *text);
        SetChoiceIndex(settings, key.choice, index < 0 ? key.fallback : index);
        if (key.choice == Choice::BaudRate && settings.BaudRate == brCustom) {
            const std::optional<int32_t> rate = reader.integer(QLatin1String(CustomBaudRateKey));
            if (!rate)
                return false;
            settings.CustomBaudRate = *rate;
        }
    }
    return true;
}

// One spelling per name: the group and the record's names in another letter case would
// otherwise stay beside the ones written, and a later load could take theirs. What else
// a group of another spelling holds moves into the record's group.
void KeepOneSpelling(QSettings &store, const QString &group)
{
    for (const QString &other : store.childGroups()) {
        if (other == group || other.compare(group, Qt::CaseInsensitive) != 0)
            continue;
        store.beginGroup(other);
        const QStringList keys = store.allKeys();
        QVariantList values;
        for (const QString &key : keys)
            values << store.value(key);
        store.endGroup();
        store.remove(other);
        store.beginGroup(group);
        for (qsizetype i = 0; i < keys.size(); ++i)
            if (!store.contains(keys[i]))
                store.setValue(keys[i], values[i]);
        store.endGroup();
    }
    store.beginGroup(group);
    for (const QString &key : store.childKeys())
        if (isRecordName(key))
            store.remove(key);
    store.endGroup();
}

// Writes the record in its order ("CustomBaudRate" only for a custom rate).
void WriteSettingsRecord(QSettings &store, const TComSettings &settings)
{
    store.setValue(QLatin1String(PortKey), settings.Port);
    for (const ChoiceKey &key : ChoiceKeys()) {
        store.setValue(QLatin1String(key.key), key.texts.at(ChoiceIndex(settings, key.choice)));
        if (key.choice == Choice::BaudRate && settings.BaudRate == brCustom)
            store.setValue(QLatin1String(CustomBaudRateKey), settings.CustomBaudRate);
    }
}

} // namespace

bool LoadSettingsFile(const SettingsLocation &location, TComSettings &settings)
{
    const SettingsFile::Read file = SettingsFile::ReadNow(QFile::encodeName(location.filePath).toStdString());
    if (file.found == SettingsFile::Found::Damaged)
        return false;
    const QByteArray bytes = QByteArray::fromStdString(file.bytes);
    // The group's spelling is taken from the lines themselves: asking QSettings for its
    // groups marks a file with stray binary bytes as unparsable, which reading it does not.
    const std::optional<IniSection> section = RawIniSection(bytes, location.group);
    // With no room for the copy (a full disk) the file is parsed where it is, as a plain
    // file just seen: better a damaged file judged once than no port opened at all.
    const ScratchCopy copy(bytes);
    QSettings store(copy.made() ? copy.fileName() : location.filePath, QSettings::IniFormat);
    store.beginGroup(section ? section->name : location.group);
    return ReadSettingsRecord(RecordReader(store, section), settings) && store.status() != QSettings::FormatError;
}

namespace {

enum class Composed { Done, Damaged, Failed };

// The file's new contents: the old file's with the record written over, made by QSettings
// in a scratch copy, so the settings file itself is only ever replaced whole.
// (QSettings writes over a file it cannot parse before it reports so.)
Composed composeFile(const QByteArray &before, const SettingsLocation &location, const TComSettings &settings,
                     QByteArray &after)
{
    const ScratchCopy scratch(before);
    if (!scratch.made())
        return Composed::Failed;
    {
        QSettings store(scratch.fileName(), QSettings::IniFormat);
        KeepOneSpelling(store, location.group);
        store.beginGroup(location.group);
        WriteSettingsRecord(store, settings);
        store.endGroup();
        store.sync();
        // Some damage shows only when QSettings writes: here it wrote over the scratch copy.
        if (store.status() == QSettings::FormatError)
            return Composed::Damaged;
        if (store.status() != QSettings::NoError)
            return Composed::Failed;
    }
    // QSettings put a new file in the scratch file's place: read it by its name.
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return Composed::Failed;
    after = written.readAll();
    return Composed::Done;
}

// A file reached through a link is written only when it is a settings file: empty, or
// holding the record's group. Whatever else a link leads to stays as it is.
bool readsAsSettings(const QByteArray &bytes, const QString &group)
{
    return bytes.trimmed().isEmpty() || RawIniSection(bytes, group).has_value();
}

} // namespace

bool StoreSettingsFile(const SettingsLocation &location, const TComSettings &settings)
{
    SettingsFile::StoreTarget target;
    if (!SettingsFile::FindStoreTarget(QFile::encodeName(location.filePath).toStdString(), target))
        return false;
    const QByteArray before = QByteArray::fromStdString(target.bytes);
    QByteArray after;
    Composed composed = target.found == SettingsFile::Found::Damaged ? Composed::Damaged
                                                                      : composeFile(before, location, settings, after);
    if (target.throughLink && (composed != Composed::Done || !readsAsSettings(before, location.group)))
        return false;
    if (composed == Composed::Damaged) {
        // Kept before anything is written, and the record starts a new file.
        if (!SettingsFile::KeepDamagedCopy(target))
            return false;
        composed = composeFile(QByteArray(), location, settings, after);
    }
    return composed == Composed::Done && SettingsFile::Replace(target, after.toStdString());
}

} // namespace Settings
