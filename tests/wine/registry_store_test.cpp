// The settings record in the registry of the run's Wine prefix: what a store writes where,
// what a load reads when the user has no record yet (what earlier versions left for the
// machine), and what a store that fails leaves. Set up and read back by the plain Win32
// calls, and once by reg.exe, as a user would look.
#include "CutLineKeys.h"
#include "RegTool.h"
#include "RegistryStore.h"
#include "TestRegistry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using namespace TestRegistry;

// Each test's own settings path, and the keys a record under it may live in, none of them
// there yet.
struct Paths {
    explicit Paths(const std::string &name)
        : settingsPath("HKEY_LOCAL_MACHINE\\Software\\OrvaneStoreTests\\" + name),
          user("HKCU\\Software\\OrvaneStoreTests\\" + name + "\\ComPort"),
          virtualWow("HKCU\\Software\\Classes\\VirtualStore\\Machine\\Software\\WOW6432Node\\OrvaneStoreTests\\" + name
                     + "\\ComPort"),
          virtualPlain("HKCU\\Software\\Classes\\VirtualStore\\Machine\\Software\\OrvaneStoreTests\\" + name + "\\ComPort"),
          machine32("HKLM\\Software\\WOW6432Node\\OrvaneStoreTests\\" + name + "\\ComPort"),
          machine64("HKLM\\Software\\OrvaneStoreTests\\" + name + "\\ComPort")
    {
        for (const char *root : {"HKCU\\Software\\OrvaneStoreTests\\", "HKCU\\Software\\Classes\\VirtualStore\\Machine\\Software\\WOW6432Node\\OrvaneStoreTests\\",
                                 "HKCU\\Software\\Classes\\VirtualStore\\Machine\\Software\\OrvaneStoreTests\\",
                                 "HKLM\\Software\\WOW6432Node\\OrvaneStoreTests\\", "HKLM\\Software\\OrvaneStoreTests\\"})
            Delete(root + name);
    }

    std::string settingsPath, user, virtualWow, virtualPlain, machine32, machine64;
};

// What the original record of an earlier version looked like: its custom rate a DWORD.
void addRecord(const std::string &key, const std::string &port, DWORD customRate)
{
    PutText(key, "Port", port);
    PutText(key, "BaudRate", "Custom");
    PutNumber(key, "CustomBaudRate", customRate);
    PutText(key, "StopBits", "2");
    PutText(key, "DataBits", "7");
    PutText(key, "Parity", "Odd");
    PutText(key, "FlowControl", "Hardware");
}

TComSettings someSettings()
{
    TComSettings s;
    s.Port = "COM7";
    s.BaudRate = brCustom;
    s.CustomBaudRate = 250000;
    s.StopBits = sbOneAndHalf;
    s.DataBits = dbSeven;
    s.Parity.Bits = prEven;
    s.FlowControl.XonXoffIn = s.FlowControl.XonXoffOut = true;
    return s;
}

TEST(RegistryStore, AStoreWritesTheUsersKeyOneSpellingANameAndLeavesTheRestAlone)
{
    const Paths p("Store");
    PutText(p.user, "port", "COM1");
    PutText(p.user, "Note", "kept");
    addRecord(p.machine32, "COM3", 9600);
    const std::string machineBefore = Values(p.machine32);

    RegistryStore store;
    ASSERT_TRUE(store.Store(p.settingsPath, "ComPort", someSettings()));
    EXPECT_EQ(RegTool::Query(p.user), "BaudRate REG_SZ Custom\n"
                                      "CustomBaudRate REG_DWORD 0x3d090\n"
                                      "DataBits REG_SZ 7\n"
                                      "FlowControl REG_SZ Software\n"
                                      "Note REG_SZ kept\n"
                                      "Parity REG_SZ Even\n"
                                      "Port REG_SZ COM7\n"
                                      "StopBits REG_SZ 1.5\n");
    EXPECT_EQ(Values(p.machine32), machineBefore) << "the machine's record is read, never written";
    EXPECT_FALSE(Exists(p.machine64));

    TComSettings loaded;
    ASSERT_TRUE(store.Load(p.settingsPath, "ComPort", loaded));
    EXPECT_EQ(loaded, someSettings());
}

TEST(RegistryStore, WithoutARecordOfTheUsersTheOneEarlierVersionsLeftIsRead)
{
    const struct {
        const char *what;
        bool machine, virtualWow, virtualPlain, userKey;
        const char *port;
        int32_t customRate;
    } cases[] = {
        {"the machine's 32-bit keys alone", true, false, false, false, "COM3", 31250},
        {"a standard user's redirected writes hide the machine's, value by value", true, true, false, false, "COM4",
         31250},
        {"redirected on 32-bit Windows", false, false, true, false, "COM5", 0},
        {"the user's key, even empty, is the record", true, true, false, true, "", 9600},
        {"nothing stored anywhere", false, false, false, false, "", 9600},
    };
    for (const auto &c : cases) {
        const Paths p("Earlier");
        if (c.machine)
            addRecord(p.machine32, "COM3", 31250);
        if (c.virtualWow)
            PutText(p.virtualWow, "Port", "COM4");
        if (c.virtualPlain) {
            PutText(p.virtualPlain, "Port", "COM5");
            PutText(p.virtualPlain, "BaudRate", "custom");
            PutNumber(p.virtualPlain, "CustomBaudRate", 0);
        }
        if (c.userKey)
            MakeKey(p.user);

        TComSettings loaded;
        loaded.Port = "before";
        ASSERT_TRUE(RegistryStore().Load(p.settingsPath, "ComPort", loaded)) << c.what;
        EXPECT_EQ(loaded.Port, c.port) << c.what;
        if (c.customRate != 9600) {
            EXPECT_EQ(loaded.BaudRate, brCustom) << c.what;
            EXPECT_EQ(loaded.CustomBaudRate, c.customRate) << c.what;
        } else {
            EXPECT_EQ(loaded.BaudRate, br9600) << c.what << ": an empty text falls back";
        }
        EXPECT_EQ(Exists(p.user), c.userKey) << c.what << ": a load writes nothing";
    }
}

TEST(RegistryStore, EachKindOfValueIsReadAsEarlierVersionsReadIt)
{
    const auto text = [](const char *t) {
        std::vector<BYTE> data;
        for (const char *c = t;; ++c) {
            data.push_back(static_cast<BYTE>(*c));
            data.push_back(0);
            if (!*c)
                return data;
        }
    };
    const struct {
        const char *what;
        const char *value;
        DWORD type;
        std::vector<BYTE> data;
        bool loads;
    } cases[] = {
        {"a negative rate as a DWORD: -5", "CustomBaudRate", REG_DWORD, {0xFB, 0xFF, 0xFF, 0xFF}, true},
        {"a rate as text", "CustomBaudRate", REG_SZ, text(" 57600 "), false},
        {"a rate as an expandable string", "CustomBaudRate", REG_EXPAND_SZ, text("57600"), false},
        {"a rate as a QWORD", "CustomBaudRate", REG_QWORD, {0, 0xE1, 0, 0, 0, 0, 0, 0}, false},
        {"a DWORD of five bytes", "CustomBaudRate", REG_DWORD, {1, 0, 0, 0, 0}, false},
        {"a port as a DWORD", "Port", REG_DWORD, {7, 0, 0, 0}, false},
        {"a port as an expandable string, left unexpanded", "Port", REG_EXPAND_SZ, text("%PORT%"), true},
        {"a port without its NUL, an odd byte after", "Port", REG_SZ, {'C', 0, 'O', 0, 'M', 0, '9', 0, 'x'}, true},
        {"a parity as bytes", "Parity", REG_BINARY, {'N', 'o', 'n', 'e'}, false},
    };
    for (const auto &c : cases) {
        const Paths p("Kinds");
        PutText(p.user, "BaudRate", "Custom");
        PutNumber(p.user, "CustomBaudRate", 1);
        PutBytes(p.user, c.value, c.type, c.data);
        TComSettings loaded;
        EXPECT_EQ(RegistryStore().Load(p.settingsPath, "ComPort", loaded), c.loads) << c.what;
        if (!c.loads)
            continue;
        const std::string value = c.value;
        if (value == "CustomBaudRate")
            EXPECT_EQ(loaded.CustomBaudRate, -5) << c.what;
        else
            EXPECT_EQ(loaded.Port, c.type == REG_EXPAND_SZ ? "%PORT%" : "COM9") << c.what;
    }
}

// Wine lets every program write every key, so a store that fails is made by a setter that
// refuses after some values have been written, as a registry that fills up would.
TEST(RegistryStore, AStoreThatFailsLeavesTheRegistryAsItWas)
{
    for (const int written : {0, 3, 6}) {
        for (const bool userRecord : {false, true}) {
            const Paths p("Failing");
            addRecord(p.machine32, "COM3", 31250);
            if (userRecord) {
                PutText(p.user, "port", "COM1");
                PutNumber(p.user, "BAUDRATE", 5);
                PutText(p.user, "Note", "kept");
            }
            const std::string before = Values(p.user);
            int left = written;
            RegistryStore failing([&left](HKEY key, const std::wstring &name, DWORD type, const std::vector<BYTE> &data) {
                if (left-- == 0)
                    return LSTATUS(ERROR_NO_SYSTEM_RESOURCES);
                return RegSetValueExW(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
            });
            const std::string what = std::to_string(written) + " values written, "
                                     + (userRecord ? "over the user's record" : "no record of the user's");
            EXPECT_FALSE(failing.Store(p.settingsPath, "ComPort", someSettings())) << what;
            EXPECT_EQ(Values(p.user), before) << what;
            if (!userRecord) {
                EXPECT_FALSE(Exists("HKCU\\Software\\OrvaneStoreTests\\Failing"))
                    << what << ": no key made for it is left, so the machine's record still reads";
                TComSettings loaded;
                ASSERT_TRUE(RegistryStore().Load(p.settingsPath, "ComPort", loaded)) << what;
                EXPECT_EQ(loaded.Port, "COM3") << what;
            }
        }
    }
}

TEST(CutLineKeys, AMarkIsAValueOfAVolatileKeyUnderALastingOne)
{
    Delete("HKCU\\Software\\OrvaneStoreTests\\Marks");
    CutLineKeys marks(L"Software\\OrvaneStoreTests\\Marks");
    marks.SetCut("COM7", true);
    EXPECT_TRUE(marks.IsCut("COM7"));
    EXPECT_FALSE(marks.IsCut("COM8"));
    EXPECT_EQ(Values("HKCU\\Software\\OrvaneStoreTests\\Marks\\CutLines"), "COM7 REG_DWORD 0x1\n");
    EXPECT_TRUE(CutLineKeys(L"Software\\OrvaneStoreTests\\Marks").IsCut("COM7")) << "every program reads it";

    // The registry refuses a lasting key below a volatile one: that is how each is told.
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\OrvaneStoreTests\\Marks\\CutLines\\Lasting", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key, nullptr),
              ERROR_CHILD_MUST_BE_VOLATILE);
    EXPECT_TRUE(RegistryStore().Store("HKEY_CURRENT_USER\\Software\\OrvaneStoreTests\\Marks", "ComPort", TComSettings()))
        << "the settings still go beside the marks";

    marks.SetCut("COM7", false);
    EXPECT_FALSE(marks.IsCut("COM7"));
    EXPECT_EQ(Values("HKCU\\Software\\OrvaneStoreTests\\Marks\\CutLines"), "");
}

TEST(CutLineKeys, AMarkThatCannotBeWrittenIsKeptByTheProgram)
{
    // Below a volatile key no lasting parent can be made for the marks.
    Delete("HKCU\\Software\\OrvaneStoreTests\\VolatileParent");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\OrvaneStoreTests\\VolatileParent", 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_READ, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    CutLineKeys marks(L"Software\\OrvaneStoreTests\\VolatileParent\\Orvane");
    marks.SetCut("COM7", true);
    EXPECT_TRUE(marks.IsCut("COM7"));
    marks.SetCut("COM7", false);
    EXPECT_FALSE(marks.IsCut("COM7"));
}

} // namespace
