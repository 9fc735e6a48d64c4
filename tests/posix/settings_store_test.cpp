// The stored settings record in its INI file: where it lives, the round trip of every
// choice, the fallbacks and the failures.
#include "CoreSupport.h"
#include "Files.h"

#include "ConfigHome.h"

#include "IniFileStore.h"
#include "PosixComPort.h"
#include "SettingsFile.h"
#include "SettingsRecord.h"

#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

using namespace Settings;
namespace fs = std::filesystem;

namespace {

// Follows the settings from a registry-style path to an INI file, then through stores and loads of
// that file, good, damaged, oversized or linked. Each test gets a settings folder of its own
// through XDG_CONFIG_HOME, so the user's file stays out of it. Values are stored by one
// PosixComPort and loaded by another, which leaves the file as the only way between them. The
// later tests build awkward folders, links and a small disk, and check what a store leaves behind
// as well as what it writes.
TEST(SettingsLocation, MapsBothRootsToTheUsersOwnFile)
{
    TempConfigHome home;
    // The root matches without regard to case, a trailing backslash is ignored and the Software
    // step may be left out. Another root, no root, or a path that ends before the two names the
    // file is built from gives no location.
    const struct {
        const char *path;
        const char *file; // nullptr: no location
    } cases[] = {
        {"HKEY_LOCAL_MACHINE\\Software\\Tarvelle\\Orvane", "/Tarvelle/Orvane.ini"},
        {"hkey_current_user\\Software\\Tarvelle\\Orvane\\", "/Tarvelle/Orvane.ini"},
        {"HKEY_CURRENT_USER\\Tarvelle\\Orvane", "/Tarvelle/Orvane.ini"},
        {"HKEY_CLASSES_ROOT\\Software\\Tarvelle\\Orvane", nullptr},
        {"Software\\Tarvelle\\Orvane", nullptr},
        {"HKEY_LOCAL_MACHINE\\Software", nullptr},
        {"HKEY_LOCAL_MACHINE", nullptr},
    };
    for (const auto &c : cases) {
        const auto location = SettingsLocationFor(c.path, "ComPort");
        if (!c.file) {
            EXPECT_FALSE(location.has_value()) << c.path;
            continue;
        }
        ASSERT_TRUE(location.has_value()) << c.path;
        EXPECT_EQ(location->filePath, home.path() + c.file) << c.path;
        EXPECT_EQ(location->group, "ComPort");
    }
}

// Sets an environment variable (nullptr: unsets it) for as long as it lives.
class EnvironmentAs
{
public:
    EnvironmentAs(const char *name, const char *value) : m_name(name)
    {
        // Copied into m_before because the pointer getenv returns may no longer hold once the
        // variable is set.
        const char *before = std::getenv(name);
        // Keeps a variable that was unset apart from one that was empty; both leave m_before
        // empty.
        m_had = before != nullptr;
        m_before = before ? before : "";
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Runs at the end of the enclosing scope, so a check that returns early still puts the
    // variable back.
    ~EnvironmentAs() { m_had ? ::setenv(m_name, m_before.c_str(), 1) : ::unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name has to outlive the object, as a string literal does.
    const char *m_name;
    std::string m_before;
    bool m_had;
};

// With HOME unset every user shared /.config/Tarvelle/Orvane.ini: the home is the user's own
// from the password database then. A relative XDG_CONFIG_HOME or HOME is ignored, as the XDG
// rules say.
TEST(SettingsLocation, IsInTheUsersOwnHomeWhateverTheEnvironmentLacks)
{
    const passwd *user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    const std::string own = std::string(user->pw_dir) + "/.config/Tarvelle/Orvane.ini";
    // An unset, empty or relative HOME leads to the password database. A relative XDG_CONFIG_HOME
    // only drops out, so an absolute HOME still counts, and an absolute XDG_CONFIG_HOME goes
    // before HOME.
    const struct {
        const char *home;
        const char *configHome;
        std::string file;
    } cases[] = {
        {nullptr, nullptr, own},
        {"", nullptr, own},
        {"relative/home", nullptr, own},
        {nullptr, "relative/config", own},
        {"/somewhere", "relative/config", "/somewhere/.config/Tarvelle/Orvane.ini"},
        {"/somewhere", "/config", "/config/Tarvelle/Orvane.ini"},
    };
    for (const auto &c : cases) {
        // Both last for one round of the loop, so each case starts from the real environment.
        const EnvironmentAs home("HOME", c.home);
        const EnvironmentAs config("XDG_CONFIG_HOME", c.configHome);
        const auto location = SettingsLocationFor(WindowSettingsPath, "ComPort");
        ASSERT_TRUE(location.has_value());
        // A null const char * must not be streamed, hence the text in its place.
        EXPECT_EQ(location->filePath, c.file) << (c.home ? c.home : "(unset)") << " "
                                              << (c.configHome ? c.configHome : "(unset)");
    }
}

class SettingsStoreTest : public testing::Test
{
protected:
    // Stores settings from one port and loads them into a fresh one, as a restart would.
    TComSettings roundTrip(const TComSettings &stored)
    {
        PosixComPort writer;
        writer.SetSettings(stored);
        writer.StoreSettings(WindowSettingsPath);
        // A second port, so that a value can only have come through the file.
        PosixComPort reader;
        reader.LoadSettings(WindowSettingsPath);
        return reader.Settings();
    }

    // Loads the file's contents into a port with the design defaults; "" when it loads.
    std::string loadError(const std::string &contents, TComSettings &loaded)
    {
        home.writeSettingsFile(contents);
        // On a failure, loaded still holds what was read up to that point, which the tests of
        // unusable values rely on.
        return LoadStoredSettings(TComSettings{}, loaded);
    }

    TempConfigHome home;
};

TEST_F(SettingsStoreTest, EveryChoiceSurvivesARestart)
{
    // Walks the enum by the size of its table of texts, so the two have to stay in the same order,
    // and a choice added to both is tested without a change here.
    for (int rate = 0; rate < static_cast<int>(BaudRateTexts().size()); ++rate) {
        TComSettings s;
        s.Port = "ttyUSB0";
        s.BaudRate = static_cast<TBaudRate>(rate);
        s.CustomBaudRate = 250000;
        EXPECT_EQ(BaudRateValue(roundTrip(s).BaudRate, 0), BaudRateValue(s.BaudRate, 0));
    }
    // The loop compares only the rate's choice by value; that the custom number itself survives is
    // checked here.
    TComSettings custom;
    custom.BaudRate = brCustom;
    custom.CustomBaudRate = 31250;
    EXPECT_EQ(roundTrip(custom).CustomBaudRate, 31250);

    for (int bits = 0; bits < static_cast<int>(DataBitsTexts().size()); ++bits) {
        TComSettings s;
        s.DataBits = static_cast<TDataBits>(bits);
        EXPECT_EQ(roundTrip(s).DataBits, s.DataBits);
    }
    for (int stop = 0; stop < static_cast<int>(StopBitsTexts().size()); ++stop) {
        TComSettings s;
        s.StopBits = static_cast<TStopBits>(stop);
        EXPECT_EQ(roundTrip(s).StopBits, s.StopBits);
    }
    for (int parity = 0; parity < static_cast<int>(ParityTexts().size()); ++parity) {
        TComSettings s;
        s.Parity.Bits = static_cast<TParityBits>(parity);
        EXPECT_EQ(roundTrip(s).Parity.Bits, s.Parity.Bits);
    }
    // Custom flow control is left out: it leaves the design's switches as they are, so there is no
    // choice of its own to get back.
    for (const TFlowControl flow : {fcHardware, fcSoftware, fcNone}) {
        TComSettings s;
        ApplyFlowControl(flow, s.FlowControl);
        EXPECT_EQ(FlowControlOf(roundTrip(s).FlowControl), flow);
    }
    TComSettings path;
    path.Port = "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0, with a comma";
    EXPECT_EQ(roundTrip(path).Port, path.Port);
}

TEST_F(SettingsStoreTest, UnknownOrMissingTextsFallBack)
{
    TComSettings loaded;
    // nothing stored at all
    PosixComPort fresh;
    // A missing file is no error: the load succeeds and gives the fallbacks.
    fresh.LoadSettings(WindowSettingsPath);
    EXPECT_EQ(fresh.Settings().Port, "");
    EXPECT_EQ(fresh.Settings().BaudRate, br9600);
    EXPECT_EQ(fresh.Settings().DataBits, dbEight);
    EXPECT_EQ(fresh.Settings().StopBits, sbOne);
    EXPECT_EQ(fresh.Settings().Parity.Bits, prNone);
    EXPECT_EQ(FlowControlOf(fresh.Settings().FlowControl), fcNone) << "Custom leaves the design's switches";

    // "fast", "3" and the empty DataBits match no choice and fall back to 9600, 1 and 8, while
    // "even" matches and is taken. A text that is not known does not fail the load.
    EXPECT_EQ(loadError("[ComPort]\nPort=ttyS1\nBaudRate=fast\nStopBits=3\nDataBits=\nParity=even\n"
                        "FlowControl=custom\n",
                        loaded),
              "");
    EXPECT_EQ(loaded.Port, "ttyS1");
    EXPECT_EQ(loaded.BaudRate, br9600);
    EXPECT_EQ(loaded.StopBits, sbOne);
    EXPECT_EQ(loaded.DataBits, dbEight);
    EXPECT_EQ(loaded.Parity.Bits, prEven) << "texts match without regard to case";

    // "custom" in small letters still makes the load go on to CustomBaudRate.
    EXPECT_EQ(loadError("[ComPort]\nBaudRate=custom\nCustomBaudRate=31250\n", loaded), "");
    EXPECT_EQ(loaded.BaudRate, brCustom);
    EXPECT_EQ(loaded.CustomBaudRate, 31250);
}

TEST_F(SettingsStoreTest, UnusableValuesFailTheLoadKeepingWhatCameBefore)
{
    // A custom rate has no fallback, unlike an unknown text: missing, not a number, or beyond a
    // 32-bit int (99999999999 against 2147483647) fails the load. The values are read in a fixed
    // order, port, rate, custom rate and only later parity, which is why Parity=Odd in the first
    // two cases is not seen.
    const struct {
        const char *what;
        const char *contents;
    } cases[] = {
        {"custom rate missing", "[ComPort]\nPort=ttyS1\nBaudRate=Custom\nParity=Odd\n"},
        {"custom rate not an integer", "[ComPort]\nPort=ttyS1\nBaudRate=Custom\nCustomBaudRate=fast\nParity=Odd\n"},
        {"custom rate too large", "[ComPort]\nPort=ttyS1\nBaudRate=Custom\nCustomBaudRate=99999999999\n"},
    };
    for (const auto &c : cases) {
        // New for each case, so "ttyS1" has to come from this load and not the one before.
        TComSettings loaded;
        EXPECT_EQ(loadError(c.contents, loaded), "Failed to load settings") << c.what;
        EXPECT_EQ(loaded.Port, "ttyS1") << c.what << ": the port read before the failure stays";
        EXPECT_EQ(loaded.BaudRate, brCustom) << c.what;
        EXPECT_EQ(loaded.Parity.Bits, prNone) << c.what << ": nothing after the failure is read";
    }
}

TEST_F(SettingsStoreTest, AValueWithACommaIsTheTextItIs)
{
    // The file's format reads an unquoted comma as a list; a by-id path may hold one.
    TComSettings loaded;
    // Were the value split at its comma, parity would get "odd" and match. Taken whole, "odd,even"
    // is no choice and falls back to None.
    EXPECT_EQ(loadError("[ComPort]\nPort=/dev/serial/by-id/usb-a,b c-if00\nParity=odd,even\nBaudRate=19200\n", loaded),
              "");
    EXPECT_EQ(loaded.Port, "/dev/serial/by-id/usb-a,b c-if00");
    EXPECT_EQ(loaded.Parity.Bits, prNone) << "a text that matches no choice falls back";
    EXPECT_EQ(loaded.BaudRate, br19200) << "read after it";
}

TEST_F(SettingsStoreTest, ValueNamesAreFoundWithoutRegardToCase)
{
    TComSettings loaded;
    // Both the names and the word custom are in other spellings, so the custom rate is found only
    // if each step of the search disregards case.
    EXPECT_EQ(loadError("[ComPort]\nport=ttyS4\nbaudrate=custom\nCUSTOMBAUDRATE=31250\nparity=odd\n", loaded), "");
    EXPECT_EQ(loaded.Port, "ttyS4");
    EXPECT_EQ(loaded.BaudRate, brCustom);
    EXPECT_EQ(loaded.CustomBaudRate, 31250);
    EXPECT_EQ(loaded.Parity.Bits, prOdd);
}

TEST_F(SettingsStoreTest, EveryLoadJudgesTheFileAsItIsNow)
{
    // A damaged file fails every load, not only the first in a process: a reader that kept
    // what it parsed of an unchanged file would pass the second.
    home.writeSettingsFile("[ComPort]\nPort=ttyS1\n[Unclosed\n");
    // The port line before the damage is sound, yet the load fails: one broken line condemns the
    // file.
    TComSettings loaded;
    for (int load = 1; load <= 3; ++load)
        EXPECT_EQ(LoadStoredSettings(TComSettings{}, loaded), "Failed to load settings") << load;
}

TEST_F(SettingsStoreTest, AStoreThatCannotCreateItsFolderFails)
{
    // A plain file where the folder belongs stops root too.
    Files::Write(home.path() + "/Tarvelle", "");

    PosixComPort port;
    // Caught by hand because the message is checked too, not only the type.
    try {
        port.StoreSettings(WindowSettingsPath);
        // FAIL returns from the test, so the checks below run only after a store that threw.
        FAIL() << "the store succeeded";
    } catch (const EComPort &e) {
        EXPECT_STREQ(e.what(), "Failed to store settings");
    }
    EXPECT_NO_THROW(port.LoadSettings(WindowSettingsPath)) << "a file that cannot be read holds nothing";
    // A port that has loaded nothing holds "COM1", as the test of the file over a megabyte shows,
    // so the empty name proves that this load ran to its end.
    EXPECT_EQ(port.Settings().Port, "");
}

TEST_F(SettingsStoreTest, APathOutsideBothRootsFailsBothWays)
{
    // The path itself is refused, so neither call gets as far as a file.
    PosixComPort port;
    EXPECT_THROW(port.LoadSettings("HKEY_USERS\\Software\\Tarvelle\\Orvane"), EComPort);
    EXPECT_THROW(port.StoreSettings("HKEY_USERS\\Software\\Tarvelle\\Orvane"), EComPort);
}

// The names of what a folder holds, sorted.
std::vector<std::string> entriesOf(const std::string &folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, and a test compares the result with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string folderOf(const std::string &path)
{
    return fs::path(path).parent_path().string();
}

TEST_F(SettingsStoreTest, AStoreNeverHarmsTheFileOrAnythingOutsideItsFolder)
{
    std::string garbage;
    // 7919 leaves 239 when divided by 256, and 239 is odd, so the bytes run through all 256 values
    // before they repeat: 0, 239, 222 and so on, 16 rounds in 4096 bytes. The same garbage comes
    // out on every run.
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919) % 256);
    // Begins as a sound record, then adds 2,097,152 bytes of filler to take it over the size
    // limit.
    const std::string oversized = "[ComPort]\nPort=ttyBig0\n" + std::string(2 << 20, 'x') + "\n";
    const std::string settings = home.settingsFile();
    const std::string outside = home.path() + "/dotfiles";
    const std::string target = outside + "/orvane.ini";
    const std::string victim = outside + "/precious.txt";

    // Each case sets up one obstacle around the same store. In all of them the store has to
    // succeed; they differ in whether the old contents are kept beside it. A linked text file that
    // parses is no damaged file, so it gets no copy.
    const struct {
        const char *what;
        std::string contents;    // the settings file's, or its target's when linked
        bool linked;             // the settings file links to a file outside its folder
        bool copyBlocked;        // a folder stands where the damaged file's copy goes
        bool damagedLinksOutside; // "<file>.damaged" is a link to a file outside
        bool stores;
        bool keptAside;
    } cases[] = {
        // The copy is a courtesy: the new settings go in without it.
        {"unparsable, its copy blocked", garbage, false, true, false, true, false},
        {"oversized, its copy blocked", oversized, false, true, false, true, false},
        {"a link to a text file", "[ComPort]\nPort=ttyOld0\n", true, false, false, true, false},
        {"unparsable, .damaged a link outside", garbage, false, false, true, true, true},
        {"oversized", oversized, false, false, false, true, true},
    };
    for (const auto &c : cases) {
        // Empties the whole folder, links and blocking folders included, so that no case sees what
        // the last one left.
        for (const fs::directory_entry &entry : fs::directory_iterator(home.path()))
            fs::remove_all(entry.path());
        ASSERT_TRUE(fs::create_directories(folderOf(settings)));
        ASSERT_TRUE(fs::create_directories(outside));
        Files::Write(victim, "not to be touched");
        if (c.linked) {
            Files::Write(target, c.contents);
            ASSERT_EQ(::symlink(target.c_str(), settings.c_str()), 0);
        } else {
            home.writeSettingsFile(c.contents);
        }
        if (c.copyBlocked) {
            // A folder at that name can be neither opened for writing nor replaced by renaming a
            // file over it.
            ASSERT_TRUE(fs::create_directories(settings + ".damaged"));
        }
        if (c.damagedLinksOutside) {
            // A copy written through this link would overwrite the victim file.
            ASSERT_EQ(::symlink(victim.c_str(), (settings + ".damaged").c_str()), 0);
        }
        // Taken after the links are laid and before the store, so that any difference later is the
        // store's doing.
        std::map<std::string, std::string> outsideBefore = Files::Snapshot(outside);

        TComSettings chosen;
        chosen.Port = "ttyNew0";
        PosixComPort port;
        port.SetSettings(chosen);
        bool stored = true;
        try {
            port.StoreSettings(WindowSettingsPath);
        } catch (const EComPort &e) {
            EXPECT_STREQ(e.what(), "Failed to store settings") << c.what;
            stored = false;
        }
        EXPECT_EQ(stored, c.stores) << c.what;
        if (!stored) {
            // The comparison stands inside EXPECT_TRUE so that a mismatch prints the case's name
            // and not megabytes of text.
            EXPECT_TRUE(Files::Contents(settings) == c.contents) << c.what << ": a failed store leaves the file as it was";
        }

        std::map<std::string, std::string> outsideAfter = Files::Snapshot(outside);
        if (c.linked) {
            EXPECT_TRUE(Files::IsLink(settings)) << c.what << ": the link stays a link";
            // Sets the one permitted change back to its old value, so the comparison below still
            // covers every other file there, and any file that was added.
            outsideAfter["orvane.ini"] = outsideBefore["orvane.ini"]; // its target is the settings file
        }
        EXPECT_EQ(outsideAfter, outsideBefore) << c.what << ": nothing outside the settings folder changes";

        if (c.keptAside) {
            // The link has to give way to a real file; were it still a link, the contents checked
            // next would be those of the victim.
            EXPECT_FALSE(Files::IsLink(settings + ".damaged")) << c.what;
            // substr shortens only what is longer than MaxBytes: the garbage of 4096 bytes is
            // expected whole, the oversized text cut.
            EXPECT_TRUE(Files::Contents(settings + ".damaged") == c.contents.substr(0, SettingsFile::MaxBytes))
                << c.what << ": the copy is what a load would read of it";
        }
        if (stored) {
            PosixComPort reader;
            EXPECT_NO_THROW(reader.LoadSettings(WindowSettingsPath)) << c.what;
            EXPECT_EQ(reader.Settings().Port, "ttyNew0") << c.what;
        }
        // Looks for leftovers of unfinished writing: a hidden file beside the settings or a partly
        // made copy. The finished ".damaged" has no dash after it and is allowed.
        for (const std::string &name : entriesOf(folderOf(settings)))
            EXPECT_FALSE(name.starts_with(".Orvane") || name.find(".damaged-") != std::string::npos) << c.what << ": " << name;
    }
}

TEST_F(SettingsStoreTest, ALinksTargetIsWrittenOnlyWhenItIsASettingsFile)
{
    const std::string settings = home.settingsFile();
    const std::string target = home.path() + "/dotfiles/orvane.ini";
    const struct {
        const char *what;
        // An empty text and no text are different cases: an empty target may be written, a missing
        // one may not be created.
        std::optional<std::string> contents; // the target's; nothing: the link leads nowhere
        bool stores;
    } cases[] = {
        {"empty", std::string(), true},
        {"the record's group in another spelling", "[comport]\nPort=ttyOld0\n", true},
        {"another program's settings", "[Unit]\nDescription=not ours\n", false},
        {"unparsable", "root:x:0:0:root:/root:/bin/bash\n[ComPort\n", false},
        {"over a megabyte", "[ComPort]\nPort=ttyBig0\n" + std::string(2 << 20, 'x') + "\n", false},
        {"missing", std::nullopt, false},
    };
    for (const auto &c : cases) {
        for (const fs::directory_entry &entry : fs::directory_iterator(home.path()))
            fs::remove_all(entry.path());
        ASSERT_TRUE(fs::create_directories(folderOf(settings)));
        ASSERT_TRUE(fs::create_directories(folderOf(target)));
        if (c.contents) {
            Files::Write(target, *c.contents);
        }
        // Made even where there is no target, which leaves a link that leads nowhere.
        ASSERT_EQ(::symlink(target.c_str(), settings.c_str()), 0);

        PosixComPort port;
        TComSettings chosen;
        chosen.Port = "ttyNew0";
        port.SetSettings(chosen);
        bool stored = true;
        try {
            port.StoreSettings(WindowSettingsPath);
        } catch (const EComPort &) {
            stored = false;
        }
        EXPECT_EQ(stored, c.stores) << c.what;
        EXPECT_TRUE(Files::IsLink(settings)) << c.what << ": the link stays a link";
        // Opening a dangling link to create a file would make its target, so the target has to be
        // looked for after the store.
        EXPECT_EQ(Files::Exists(target), c.contents.has_value()) << c.what << ": no target is made";
        // A store that is refused must not have touched the other program's file, not even in
        // part.
        if (!stored && c.contents) {
            EXPECT_TRUE(Files::Contents(target) == *c.contents) << c.what;
        }
        if (stored) {
            PosixComPort reader;
            reader.LoadSettings(WindowSettingsPath);
            EXPECT_EQ(reader.Settings().Port, "ttyNew0") << c.what;
        }
        // Here the entry is the link itself. A damaged target is refused, not kept aside, so no
        // copy appears even for the unparsable and the oversized one.
        EXPECT_EQ(entriesOf(folderOf(settings)), std::vector<std::string>{"Orvane.ini"})
            << c.what << ": nothing beside it, no damaged copy";
    }
}

long maxResidentKiB()
{
    // On Linux ru_maxrss is in KiB and is the peak so far: it does not fall when memory is freed,
    // so a passing use of much memory shows too.
    rusage r;
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

TEST_F(SettingsStoreTest, AFileOverAMegabyteIsDamagedAndNotReadWhole)
{
    home.writeSettingsFile("[ComPort]\nPort=ttyHuge0\n");
    // Extends the file to 268,435,456 bytes; what is added reads as zeros.
    ASSERT_EQ(::truncate(home.settingsFile().c_str(), 256 << 20), 0); // sparse: costs no disk
    const long before = maxResidentKiB();
    PosixComPort port;
    EXPECT_THROW(port.LoadSettings(WindowSettingsPath), EComPort);
    EXPECT_EQ(port.Settings().Port, "COM1") << "nothing of it is read";
    // Reading the file whole would add about 262,144 KiB, far over the 16,384 allowed.
    EXPECT_LT(maxResidentKiB() - before, 16 * 1024) << "KiB more at most";
}

// A damaged file costs a store no more than a load would read of it, and the store goes in
// where the copy has no room: storing is the remedy the README gives for a damaged file.
TEST_F(SettingsStoreTest, ADamagedFileCostsAStoreAtMostWhatALoadReads)
{
    home.writeSettingsFile("[ComPort]\nPort=ttyHuge0\n");
    // The cast matters: 2 << 30 is 2,147,483,648, one more than a 32-bit int can hold.
    ASSERT_EQ(::truncate(home.settingsFile().c_str(), off_t(2) << 30), 0); // 2 GB, sparse
    TComSettings chosen;
    chosen.Port = "ttyNew0";
    PosixComPort port;
    port.SetSettings(chosen);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(port.StoreSettings(WindowSettingsPath));
    // A bound on time catches a store that goes through all 2 GB, even if it writes little of it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    struct stat copy;
    ASSERT_EQ(::stat((home.settingsFile() + ".damaged").c_str(), &copy), 0);
    // Exactly the limit: the copy is the beginning of the file, cut where a load would stop
    // reading.
    EXPECT_EQ(copy.st_size, off_t(SettingsFile::MaxBytes));
    // st_blocks counts units of 512 bytes whatever the file system's block size. The extra 65,536
    // bytes leave room for what the file system rounds up or keeps for itself.
    EXPECT_LE(copy.st_blocks * 512, off_t(SettingsFile::MaxBytes) + (64 << 10)) << "bytes on the disk";
    PosixComPort reader;
    EXPECT_NO_THROW(reader.LoadSettings(WindowSettingsPath));
    EXPECT_EQ(reader.Settings().Port, "ttyNew0");
}

// A folder of its own on a small tmpfs, unmounted with the test; skipped where no file
// system can be mounted (not root, or a container without the right).
class SmallDisk
{
public:
    // m_folder has to be declared before m_mounted: members are built in that order, and the mount
    // needs the folder to exist.
    explicit SmallDisk(const char *size) : m_mounted(::mount("tmpfs", m_folder.path().c_str(), "tmpfs", 0, size) == 0) {}
    ~SmallDisk()
    {
        // The body of the destructor runs before the members are destroyed, so the disk is off the
        // folder when the folder itself goes. MNT_DETACH takes it off even while something still
        // has it in use.
        if (m_mounted)
            ::umount2(m_folder.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const std::string &path() const { return m_folder.path(); }

private:
    TempFolder m_folder;
    bool m_mounted;
};

TEST(SettingsStoreOnASmallDisk, TheNewSettingsGoInWhereTheDamagedCopyHasNoRoom)
{
    // The damaged file below takes 1,228,800 of the 2,097,152 bytes, which leaves less than
    // 868,352 for a copy and the new settings together.
    SmallDisk disk("size=2m,mode=0700");
    // Stands before the variable is changed, since GTEST_SKIP returns at once and would leave
    // nothing put back.
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const char *before = std::getenv("XDG_CONFIG_HOME");
    // A copy, because the pointer from getenv may not hold after setenv. Later the pointer is only
    // compared with null, to tell unset from empty.
    const std::string configBefore = before ? before : "";
    ::setenv("XDG_CONFIG_HOME", disk.path().c_str(), 1);
    // Damaged by its unclosed group, and large, so that keeping it aside is what runs out of room.
    const std::string damaged = "[ComPort]\nPort=ttyOld0\n[Unclosed\n" + std::string(1200 << 10, 'x') + "\n";
    WriteSettingsFile(disk.path(), damaged);

    TComSettings chosen;
    chosen.Port = "ttyNew0";
    PosixComPort port;
    port.SetSettings(chosen);
    EXPECT_NO_THROW(port.StoreSettings(WindowSettingsPath));
    PosixComPort reader;
    EXPECT_NO_THROW(reader.LoadSettings(WindowSettingsPath));
    EXPECT_EQ(reader.Settings().Port, "ttyNew0");
    // A copy that ran out of room has to be removed again, or its piece would go on filling the
    // disk.
    for (const std::string &name : entriesOf(folderOf(SettingsFileUnder(disk.path()))))
        EXPECT_EQ(name.find(".damaged-"), std::string::npos) << "no piece of a copy left: " << name;

    // Reached on every path from setenv, because the checks between are all EXPECT_. An ASSERT_
    // there would return early and leave later tests pointed at an unmounted folder.
    if (before)
        ::setenv("XDG_CONFIG_HOME", configBefore.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
