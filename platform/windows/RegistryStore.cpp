#include "RegistryStore.h"

#include "AsciiText.h"
#include "RecordPlaces.h"
#include "RegistryKey.h"
#include "SettingsRecord.h"
#include "StoredRecord.h"
#include "WideText.h"

#include <cstring>

namespace {

StoredValue storedValueOf(const RegistryValue &value)
{
    switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ: // read as written: nothing of ours is an environment variable
        return {StoredValue::Kind::Text, WideText::ToUtf8(Registry::TextOf(value)), 0};
    case REG_DWORD:
        if (value.data.size() == sizeof(int32_t)) {
            // Earlier versions wrote and read it as a signed 32-bit integer.
            int32_t number = 0;
            std::memcpy(&number, value.data.data(), sizeof number);
            return {StoredValue::Kind::Number, {}, number};
        }
        break;
    default:
        break;
    }
    return {StoredValue::Kind::Other, {}, 0};
}

// The record's values from the first key of a list holding each, or the failure to read
// one, which makes the record unusable.
class KeysReader : public RecordReader
{
public:
    explicit KeysReader(std::vector<RegistryKey> keys) : m_keys(std::move(keys)) {}

    StoredValue Value(std::string_view name) const override
    {
        const std::wstring wideName = WideText::FromUtf8(name);
        for (const RegistryKey &key : m_keys) {
            RegistryValue value;
            const LSTATUS status = Registry::ReadValue(key.get(), wideName, value);
            if (status == ERROR_FILE_NOT_FOUND)
                continue;
            if (status != ERROR_SUCCESS)
                return {StoredValue::Kind::Other, {}, 0};
            StoredValue stored = storedValueOf(value);
            // The record's one number is a DWORD: a text there is a value of another type,
            // which fails the load (an INI file, all text, reads the number from its text).
            if (stored.kind == StoredValue::Kind::Text && AsciiText::EqualsIgnoringCase(name, Settings::CustomBaudRateKey))
                return {StoredValue::Kind::Other, {}, 0};
            return stored;
        }
        return {};
    }

private:
    std::vector<RegistryKey> m_keys;
};

// Writes the record's values over any spelling of their names; the first failure stops it.
class KeyWriter : public RecordWriter
{
public:
    KeyWriter(HKEY key, const RegistryStore::ValueSetter &setValue) : m_key(key), m_setValue(setValue) {}

    void SetText(std::string_view name, std::string_view text) override
    {
        set(name, REG_SZ, Registry::StringData(WideText::FromUtf8(text)));
    }

    void SetNumber(std::string_view name, int32_t number) override
    {
        std::vector<BYTE> data(sizeof number);
        std::memcpy(data.data(), &number, sizeof number);
        set(name, REG_DWORD, data);
    }

    LSTATUS status() const { return m_status; }

private:
    void set(std::string_view name, DWORD type, const std::vector<BYTE> &data)
    {
        if (m_status != ERROR_SUCCESS)
            return;
        const std::wstring wideName = WideText::FromUtf8(name);
        // Setting a value keeps the spelling its name already had: it goes first.
        m_status = RegDeleteValueW(m_key, wideName.c_str());
        if (m_status == ERROR_FILE_NOT_FOUND)
            m_status = ERROR_SUCCESS;
        if (m_status == ERROR_SUCCESS)
            m_status = m_setValue(m_key, wideName, type, data);
    }

    HKEY m_key;
    const RegistryStore::ValueSetter &m_setValue;
    LSTATUS m_status = ERROR_SUCCESS;
};

bool isRecordName(const std::wstring &name)
{
    const std::string utf8 = WideText::ToUtf8(name);
    for (const std::string &recordName : Settings::RecordNames())
        if (AsciiText::EqualsIgnoringCase(utf8, recordName))
            return true;
    return false;
}

// The keys of a path below HKEY_CURRENT_USER that are not there yet, the deepest last.
std::vector<std::wstring> missingKeys(const std::wstring &path)
{
    std::vector<std::wstring> missing;
    for (std::size_t end = 0; end != std::wstring::npos;) {
        end = path.find(L'\\', end + 1);
        const std::wstring prefix = path.substr(0, end);
        RegistryKey key;
        if (key.Open(HKEY_CURRENT_USER, prefix, KEY_READ) == ERROR_FILE_NOT_FOUND)
            missing.push_back(prefix);
    }
    return missing;
}

// Puts the record's values back as they were before a store that failed.
void restore(HKEY key, const std::vector<RegistryValue> &before)
{
    for (const std::string &name : Settings::RecordNames())
        RegDeleteValueW(key, WideText::FromUtf8(name).c_str());
    for (const RegistryValue &value : before)
        RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
}

} // namespace

RegistryStore::RegistryStore()
    : RegistryStore([](HKEY key, const std::wstring &name, DWORD type, const std::vector<BYTE> &data) {
          return RegSetValueExW(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
      })
{
}

RegistryStore::RegistryStore(ValueSetter setValue) : m_setValue(std::move(setValue)) {}

bool RegistryStore::Load(const std::string &settingsPath, const std::string &component, TComSettings &settings)
{
    const std::optional<RecordPlaces> places = RecordPlacesFor(settingsPath, component);
    if (!places)
        return false;
    std::vector<RegistryKey> keys(1);
    LSTATUS status = keys.front().Open(HKEY_CURRENT_USER, places->user, KEY_QUERY_VALUE);
    if (status == ERROR_FILE_NOT_FOUND) {
        keys.clear();
        for (const RecordPlaces::Place &place : places->earlier) {
            RegistryKey key;
            status = key.Open(place.root, place.path, KEY_QUERY_VALUE | place.view);
            if (status == ERROR_SUCCESS)
                keys.push_back(std::move(key));
            else if (status != ERROR_FILE_NOT_FOUND)
                return false;
        }
    } else if (status != ERROR_SUCCESS) {
        return false; // a record that is there but cannot be read is no empty one
    }
    return Settings::ReadRecord(KeysReader(std::move(keys)), settings);
}

bool RegistryStore::Store(const std::string &settingsPath, const std::string &component, const TComSettings &settings)
{
    const std::optional<RecordPlaces> places = RecordPlacesFor(settingsPath, component);
    if (!places)
        return false;
    const std::vector<std::wstring> created = missingKeys(places->user);
    RegistryKey key;
    LSTATUS status = key.Create(HKEY_CURRENT_USER, places->user, REG_OPTION_NON_VOLATILE, KEY_QUERY_VALUE | KEY_SET_VALUE);
    std::vector<RegistryValue> before;
    if (status == ERROR_SUCCESS)
        status = Registry::ReadValues(key.get(), before);
    std::erase_if(before, [](const RegistryValue &value) { return !isRecordName(value.name); });
    if (status == ERROR_SUCCESS) {
        KeyWriter writer(key.get(), m_setValue);
        Settings::WriteRecord(writer, settings);
        status = writer.status();
        if (status != ERROR_SUCCESS)
            restore(key.get(), before);
    }
    if (status == ERROR_SUCCESS)
        return true;
    // A key left behind, even empty, would hide what earlier versions left from every load.
    key = RegistryKey();
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        RegDeleteKeyW(HKEY_CURRENT_USER, it->c_str());
    return false;
}

SettingsStore &SystemSettingsStore()
{
    static RegistryStore store;
    return store;
}
