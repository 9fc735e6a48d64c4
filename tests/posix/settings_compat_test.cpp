// The settings file as QSettings reads and writes it, which every earlier version used: a
// file it wrote reads the same, and a store leaves every other value as it reads it. The
// tool reads and writes the file itself; this test alone links Qt Core, to write and read
// files the way those versions did.
#include "ConfigHome.h"

#include "PosixComPort.h"
#include "SettingsRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Settings;

namespace {

// Puts Qt's INI code at one end of a settings file and PosixComPort at the other, so that each
// side checks what the other wrote. The fixture points XDG_CONFIG_HOME at a folder of its own and
// works out the file's path there. A test then either writes through QSettings and loads through
// PosixComPort, or stores through PosixComPort and reads back through QSettings. Text crosses
// between the two sides as UTF-8, std::string on the tool's and QString on Qt's.
QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// Every value of the file as QSettings reads it. Read from a copy of its own: QSettings
// keeps what it parsed of a file by its name.
QMap<QString, QVariant> readByQSettings(const std::string &file)
{
    // Counts over the whole process, so the reads before and after a store get names of their own,
    // such as .read-1.ini and .read-2.ini.
    static int copies = 0;
    const QString copy = q(file) + QStringLiteral(".read-%1.ini").arg(++copies);
    // QFile::copy does not overwrite, so a file left at this name would make it fail.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(q(file), copy));
    QMap<QString, QVariant> values;
    {
        // The inner block ends the QSettings before its file is removed.
        QSettings settings(copy, QSettings::IniFormat);
        for (const QString &key : settings.allKeys())
            values[key] = settings.value(key);
        // A file that parses only in part still gives some keys; the status is what tells it from
        // a whole one.
        EXPECT_EQ(settings.status(), QSettings::NoError);
    }
    QFile::remove(copy);
    return values;
}

class SettingsCompatTest : public testing::Test
{
protected:
    // The settings folder's name holds letters beyond ASCII, as a user's may.
    void SetUp() override
    {
        // The escapes are the UTF-8 bytes of two accented letters. The first ends where it should
        // because "g" is no hex digit.
        const std::string folder = home.path() + "/r\xC3\xA9glages \xC3\xBC";
        std::filesystem::create_directories(folder);
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        file = SettingsFileUnder(folder);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    }

    // Writes values as an earlier version and the programs beside it did.
    void writeByQSettings(const QMap<QString, QVariant> &values) const
    {
        QSettings settings(q(file), QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            settings.setValue(it.key(), it.value());
        // Writes the file now, so the status below covers the writing too; left to the destructor,
        // a failure would come after the check.
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }

    TempConfigHome home; // put back as it was when the test ends
    std::string file;
};

// What earlier versions wrote of the record, and other programs' values beside it.
QMap<QString, QVariant> earlierFile(const QString &port)
{
    // The byte array is given its length, 7, because it holds a zero byte that would otherwise end
    // it. The literal of "Other/controls" is split so that the digit 1 is not taken into the hex
    // escape before it. "ComPort/Note" lies in the record's group but is none of the record's
    // names, so a store has to keep it.
    return {
        {"ComPort/Port", port},
        {"ComPort/BaudRate", "Custom"},
        {"ComPort/CustomBaudRate", 250000},
        {"ComPort/StopBits", "1.5"},
        {"ComPort/DataBits", "7"},
        {"ComPort/Parity", "Mark"},
        {"ComPort/FlowControl", "Hardware"},
        {"ComPort/Note", "kept, with a comma"},
        {"top", "a value before every group"},
        {"Window/geometry", QByteArray("\x01\x02=;,\x00\xff", 7)},
        {"Window/size", QSize(343, 480)},
        {"Window/when", QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC)},
        {"Recent/files", QStringList{"/tmp/a b", "c,d", "\xc3\xa9"}},
        {"Other/key with spaces", "v"},
        {QString::fromUtf8("Other/cl\xc3\xa9"), QString::fromUtf8("\xe2\x82\xac 5")},
        {"Other/nested/deep", 3},
        {"Other/on", true},
        {"Other/ratio", 1.5},
        {"Other/empty", ""},
        {"Other/quoted", " \"spaced\" \\ "},
        {"Other/controls", QString("a\tb\x01" "1\x7f")},
        {"Other/at", "@not a kind"},
    };
}

TEST_F(SettingsCompatTest, WhatQSettingsWroteReadsTheSame)
{
    // Most of these hold something the INI format quotes or escapes: a comma, a leading @, outer
    // spaces, a quote, a backslash, a semicolon, an equals sign, letters beyond ASCII.
    const QString ports[] = {
        "ttyUSB0",
        "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
        "/dev/serial/by-id/usb-a,b c-if00",
        "@odd",
        " spaced ",
        "quote\"back\\slash;semi=equals",
        QString::fromUtf8("/dev/\xc3\xa9t\xc3\xa9 \xe2\x82\xac"),
        "",
    };
    for (const QString &port : ports) {
        std::filesystem::remove(file);
        writeByQSettings(earlierFile(port));
        // A new port each time, so a value cannot be left over from the port name before.
        PosixComPort loader;
        ASSERT_NO_THROW(loader.LoadSettings(WindowSettingsPath)) << port.toStdString();
        const TComSettings &loaded = loader.Settings();
        EXPECT_EQ(q(loaded.Port), port);
        // The rate, stop bits, data bits, parity and flow control all differ from what an empty
        // file gives (9600, 1, 8, None and no flow control), so a load that skipped one would
        // show.
        EXPECT_EQ(loaded.BaudRate, brCustom);
        EXPECT_EQ(loaded.CustomBaudRate, 250000);
        EXPECT_EQ(loaded.StopBits, sbOneAndHalf);
        EXPECT_EQ(loaded.DataBits, dbSeven);
        EXPECT_EQ(loaded.Parity.Bits, prMark);
        EXPECT_EQ(FlowControlOf(loaded.FlowControl), fcHardware);
    }
}

TEST_F(SettingsCompatTest, AStoreLeavesEveryOtherValueAsQSettingsReadsIt)
{
    // The old record has a custom rate of 250000, so storing 115200 has to remove a value as well
    // as replace some.
    writeByQSettings(earlierFile("ttyOld0"));
    const QMap<QString, QVariant> before = readByQSettings(file);

    PosixComPort port;
    TComSettings chosen;
    chosen.Port = "/dev/serial/by-id/usb-new,one-if00";
    chosen.BaudRate = br115200;
    ApplyFlowControl(fcSoftware, chosen.FlowControl);
    port.SetSettings(chosen);
    ASSERT_NO_THROW(port.StoreSettings(WindowSettingsPath));

    QMap<QString, QVariant> after = readByQSettings(file);
    // take() also removes the key, so what is left in the map at the end is only what the store
    // had no business with.
    EXPECT_EQ(after.take("ComPort/Port").toString(), q(chosen.Port));
    EXPECT_EQ(after.take("ComPort/BaudRate").toString(), "115200");
    EXPECT_FALSE(after.contains("ComPort/CustomBaudRate")) << "written only for a custom rate";
    EXPECT_EQ(after.take("ComPort/FlowControl").toString(), "Software");
    // Stop bits, data bits and parity were not set above, yet the old 1.5, 7 and Mark give way: a
    // store writes the whole record.
    EXPECT_EQ(after.take("ComPort/StopBits").toString(), "1");
    EXPECT_EQ(after.take("ComPort/DataBits").toString(), "8");
    EXPECT_EQ(after.take("ComPort/Parity").toString(), "None");
    QMap<QString, QVariant> others = before;
    for (const char *name : {"Port", "BaudRate", "CustomBaudRate", "FlowControl", "StopBits", "DataBits", "Parity"})
        others.remove(QStringLiteral("ComPort/") + name);
    // Compares variants, so a size or a date has to come back as its own kind, not just as similar
    // text.
    EXPECT_EQ(after, others) << "every other value, the record's group's own included";
}

TEST_F(SettingsCompatTest, TheFileHoldsTheRecordsTextsInItsGroup)
{
    TComSettings s;
    s.Port = "ttyUSB0";
    s.BaudRate = brCustom;
    s.CustomBaudRate = 250000;
    s.StopBits = sbTwo;
    s.Parity.Bits = prMark;
    ApplyFlowControl(fcHardware, s.FlowControl);
    PosixComPort port;
    port.SetSettings(s);
    port.StoreSettings(WindowSettingsPath);

    // The local name hides the fixture's path, hence this->file.
    QSettings file(q(this->file), QSettings::IniFormat);
    file.beginGroup("ComPort");
    // DataBits was never set above and is still listed: defaults are written out too.
    EXPECT_EQ(file.childKeys(), QStringList({"BaudRate", "CustomBaudRate", "DataBits", "FlowControl", "Parity",
                                             "Port", "StopBits"}));
    EXPECT_EQ(file.value("Port").toString(), "ttyUSB0");
    EXPECT_EQ(file.value("BaudRate").toString(), "Custom");
    EXPECT_EQ(file.value("CustomBaudRate").toString(), "250000");
    EXPECT_EQ(file.value("StopBits").toString(), "2");
    EXPECT_EQ(file.value("DataBits").toString(), "8");
    EXPECT_EQ(file.value("Parity").toString(), "Mark");
    EXPECT_EQ(file.value("FlowControl").toString(), "Hardware");
}

TEST_F(SettingsCompatTest, NamesInAnotherSpellingAreReplacedByTheChosenOnes)
{
    WriteSettingsFile(std::getenv("XDG_CONFIG_HOME"), "[comport]\nPORT=ttyOld0\nBAUDRATE=2400\nExtra=kept\n");
    PosixComPort port;
    port.LoadSettings(WindowSettingsPath);
    EXPECT_EQ(port.Settings().Port, "ttyOld0") << "the group is found without regard to case";
    EXPECT_EQ(port.Settings().BaudRate, br2400);

    // Starts from what was loaded, so only the port and the rate change.
    TComSettings chosen = port.Settings();
    chosen.Port = "ttyNew0";
    chosen.BaudRate = br115200;
    port.SetSettings(chosen);
    port.StoreSettings(WindowSettingsPath);

    QSettings file(q(this->file), QSettings::IniFormat);
    // Had the store added a group beside the old one, [comport] would be listed here as a second
    // entry.
    EXPECT_EQ(file.childGroups(), QStringList({"ComPort"}));
    file.beginGroup("ComPort");
    // Extra has moved under the new spelling, and PORT and BAUDRATE are gone rather than standing
    // beside Port and BaudRate.
    EXPECT_EQ(file.childKeys(), QStringList({"BaudRate", "DataBits", "Extra", "FlowControl", "Parity", "Port",
                                             "StopBits"}));
    EXPECT_EQ(file.value("Extra").toString(), "kept");

    PosixComPort next;
    next.LoadSettings(WindowSettingsPath);
    EXPECT_EQ(next.Settings().Port, "ttyNew0") << "what was chosen is what is used";
    EXPECT_EQ(next.Settings().BaudRate, br115200);
}

TEST_F(SettingsCompatTest, CustomBaudRateIsWrittenOnlyForCustom)
{
    TComSettings settings;
    settings.CustomBaudRate = 31250;
    const struct {
        TBaudRate rate;
        bool written;
    } cases[] = {{brCustom, true}, {br9600, false}, {br110, false}, {br256000, false}};
    for (const auto &c : cases) {
        settings.BaudRate = c.rate;
        // Without this, the custom rate written by the first case would still be in the file for
        // the later ones.
        std::filesystem::remove(file);
        PosixComPort port;
        port.SetSettings(settings);
        port.StoreSettings(WindowSettingsPath);
        EXPECT_EQ(readByQSettings(file).contains("ComPort/CustomBaudRate"), c.written) << BaudRateTexts().at(c.rate);
    }
}

} // namespace
