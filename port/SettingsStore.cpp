#include "port/SettingsStore.h"

#include "port/SettingsRecord.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <stdexcept>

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

[[noreturn]] void fail(const char *why)
{
    throw std::runtime_error(why);
}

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
QString readText(const QSettings &store, const QString &key)
{
    const QVariant value = readValue(store, key);
    if (!value.isValid())
        return {};
    if (value.typeId() != QMetaType::QString)
        fail("stored value is not a text");
    return value.toString();
}

// A text that matches none of the choices (an empty one included) falls back.
template <typename Enum>
Enum readChoice(const QSettings &store, const QString &key, const QStringList &choices, Enum fallback)
{
    const int index = IndexOfText(choices, readText(store, key));
    return index < 0 ? fallback : static_cast<Enum>(index);
}

// Reads the record value by value; a value that cannot be used throws, leaving the values
// read before it set.
void ReadSettingsRecord(const QSettings &store, TComSettings &settings)
{
    settings.Port = readText(store, QStringLiteral("Port"));
    settings.BaudRate = readChoice(store, QStringLiteral("BaudRate"), BaudRateTexts(), br9600);
    if (settings.BaudRate == brCustom) {
        // From the file it reads as text; what this process stored itself may still be a number.
        const QVariant rate = readValue(store, QStringLiteral("CustomBaudRate"));
        const bool scalar = rate.typeId() == QMetaType::QString || rate.typeId() == QMetaType::Int;
        bool isInteger = false;
        const int value = scalar ? rate.toString().toInt(&isInteger) : 0;
        if (!isInteger)
            fail("CustomBaudRate is missing or not an integer");
        settings.CustomBaudRate = value;
    }
    settings.StopBits = readChoice(store, QStringLiteral("StopBits"), StopBitsTexts(), sbOne);
    settings.DataBits = readChoice(store, QStringLiteral("DataBits"), DataBitsTexts(), dbEight);
    settings.Parity.Bits = readChoice(store, QStringLiteral("Parity"), ParityTexts(), prNone);
    ApplyFlowControl(readChoice(store, QStringLiteral("FlowControl"), FlowControlTexts(), fcCustom),
                     settings.FlowControl);
}

// Writes the record in its order ("CustomBaudRate" only for a custom rate).
void WriteSettingsRecord(QSettings &store, const TComSettings &settings)
{
    store.setValue(QStringLiteral("Port"), settings.Port);
    store.setValue(QStringLiteral("BaudRate"), BaudRateTexts().at(settings.BaudRate));
    if (settings.BaudRate == brCustom)
        store.setValue(QStringLiteral("CustomBaudRate"), settings.CustomBaudRate);
    store.setValue(QStringLiteral("StopBits"), StopBitsTexts().at(settings.StopBits));
    store.setValue(QStringLiteral("DataBits"), DataBitsTexts().at(settings.DataBits));
    store.setValue(QStringLiteral("Parity"), ParityTexts().at(settings.Parity.Bits));
    store.setValue(QStringLiteral("FlowControl"), FlowControlTexts().at(FlowControlOf(settings.FlowControl)));
}

} // namespace

bool LoadSettingsFile(const SettingsLocation &location, TComSettings &settings)
{
    QSettings store(location.filePath, QSettings::IniFormat);
    store.beginGroup(location.group);
    try {
        ReadSettingsRecord(store, settings);
    } catch (const std::runtime_error &) {
        return false;
    }
    return store.status() != QSettings::FormatError;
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
