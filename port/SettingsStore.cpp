#include "SettingsStore.h"

#include "SettingsRecord.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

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

// Value names are found without regard to letter case, as a hand-edited file may spell
// them otherwise; the first spelling found counts.
QVariant readValue(const QSettings &store, const QString &name)
{
    for (const QString &key : store.childKeys())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return store.value(key);
    return {};
}

// A missing text reads as empty; a value of another kind (a list, bytes) cannot be used.
std::optional<QString> readText(const QSettings &store, const QString &key)
{
    const QVariant value = readValue(store, key);
    if (!value.isValid())
        return QString();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// From the file it reads as text; what this process stored itself may still be a number.
std::optional<int32_t> readInteger(const QSettings &store, const QString &key)
{
    const QVariant value = readValue(store, key);
    const bool scalar = value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Int;
    bool isInteger = false;
    const int number = scalar ? value.toString().toInt(&isInteger) : 0;
    if (!isInteger)
        return std::nullopt;
    return number;
}

// Reads the record value by value in its order; false at the first value that cannot be
// used, leaving the values read before it set.
bool ReadSettingsRecord(const QSettings &store, TComSettings &settings)
{
    const std::optional<QString> port = readText(store, QLatin1String(PortKey));
    if (!port)
        return false;
    settings.Port = *port;
    for (const ChoiceKey &key : ChoiceKeys()) {
        const std::optional<QString> text = readText(store, QLatin1String(key.key));
        if (!text)
            return false;
        // A text that matches none of the choices (an empty one included) falls back.
        const int index = IndexOfText(key.texts, *text);
        SetChoiceIndex(settings, key.choice, index < 0 ? key.fallback : index);
        if (key.choice == Choice::BaudRate && settings.BaudRate == brCustom) {
            const std::optional<int32_t> rate = readInteger(store, QLatin1String(CustomBaudRateKey));
            if (!rate)
                return false;
            settings.CustomBaudRate = *rate;
        }
    }
    return true;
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
    QSettings store(location.filePath, QSettings::IniFormat);
    store.beginGroup(location.group);
    return ReadSettingsRecord(store, settings) && store.status() != QSettings::FormatError;
}

namespace {

QSettings::Status writeRecord(const SettingsLocation &location, const TComSettings &settings)
{
    QSettings store(location.filePath, QSettings::IniFormat);
    store.beginGroup(location.group);
    WriteSettingsRecord(store, settings);
    store.endGroup();
    // QSettings writes a new file and renames it over the old one, so a failed store
    // leaves the previous file as it was.
    store.sync();
    return store.status();
}

} // namespace

bool StoreSettingsFile(const SettingsLocation &location, const TComSettings &settings)
{
    // Taken before QSettings touches the file, which it may do even when it reports failure.
    QFile existing(location.filePath);
    const QByteArray before = existing.open(QIODevice::ReadOnly) ? existing.readAll() : QByteArray();
    existing.close();

    QSettings::Status status = writeRecord(location, settings);
    if (status == QSettings::FormatError) {
        // QSettings will not write over a file it cannot parse: that file is kept beside,
        // as it was, and the record starts a new one.
        QSaveFile aside(location.filePath + QStringLiteral(".damaged"));
        if (!aside.open(QIODevice::WriteOnly) || aside.write(before) != before.size() || !aside.commit())
            return false;
        if (QFile::exists(location.filePath) && !QFile::remove(location.filePath))
            return false;
        status = writeRecord(location, settings);
    }
    return status == QSettings::NoError;
}

} // namespace Settings
