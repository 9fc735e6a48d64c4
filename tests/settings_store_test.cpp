// The stored settings record in its INI file: where it lives, the round trip of every
// choice, the fallbacks and the failures.
#include "QtPrinters.h"
#include "CoreSupport.h"

#include "ConfigHome.h"

#include "ComPort.h"
#include "SettingsRecord.h"
#include "SettingsStore.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace Settings;

namespace {

TEST(SettingsLocation, MapsBothRootsToTheUsersOwnFile)
{
    TempConfigHome home;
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
        const auto location = SettingsLocationFor(QString::fromLatin1(c.path), "ComPort");
        if (!c.file) {
            EXPECT_FALSE(location.has_value()) << c.path;
            continue;
        }
        ASSERT_TRUE(location.has_value()) << c.path;
        EXPECT_EQ(location->filePath, home.path() + c.file) << c.path;
        EXPECT_EQ(location->group, "ComPort");
    }
}

class SettingsStoreTest : public testing::Test
{
protected:
    // Stores settings from one port and loads them into a fresh one, as a restart would.
    TComSettings roundTrip(const TComSettings &stored)
    {
        TComPort writer;
        writer.SetSettings(stored);
        writer.StoreSettings(WindowSettingsPath);
        TComPort reader;
        reader.LoadSettings(WindowSettingsPath);
        return reader.Settings();
    }

    // Loads the file's contents into a port with the design defaults; "" when it loads.
    std::string loadError(const QByteArray &contents, TComSettings &loaded)
    {
        home.writeSettingsFile(contents);
        TComPort port;
        std::string error;
        try {
            port.LoadSettings(WindowSettingsPath);
        } catch (const EComPort &e) {
            error = e.what();
        }
        loaded = port.Settings();
        return error;
    }

    TempConfigHome home;
};

TEST_F(SettingsStoreTest, EveryChoiceSurvivesARestart)
{
    for (int rate = 0; rate < BaudRateTexts().size(); ++rate) {
        TComSettings s;
        s.Port = "ttyUSB0";
        s.BaudRate = static_cast<TBaudRate>(rate);
        s.CustomBaudRate = 250000;
        EXPECT_EQ(BaudRateValue(roundTrip(s).BaudRate, 0), BaudRateValue(s.BaudRate, 0));
    }
    TComSettings custom;
    custom.BaudRate = brCustom;
    custom.CustomBaudRate = 31250;
    EXPECT_EQ(roundTrip(custom).CustomBaudRate, 31250);

    for (int bits = 0; bits < DataBitsTexts().size(); ++bits) {
        TComSettings s;
        s.DataBits = static_cast<TDataBits>(bits);
        EXPECT_EQ(roundTrip(s).DataBits, s.DataBits);
    }
    for (int stop = 0; stop < StopBitsTexts().size(); ++stop) {
        TComSettings s;
        s.StopBits = static_cast<TStopBits>(stop);
        EXPECT_EQ(roundTrip(s).StopBits, s.StopBits);
    }
    for (int parity = 0; parity < ParityTexts().size(); ++parity) {
        TComSettings s;
        s.Parity.Bits = static_cast<TParityBits>(parity);
        EXPECT_EQ(roundTrip(s).Parity.Bits, s.Parity.Bits);
    }
    for (const TFlowControl flow : {fcHardware, fcSoftware, fcNone}) {
        TComSettings s;
        ApplyFlowControl(flow, s.FlowControl);
        EXPECT_EQ(FlowControlOf(roundTrip(s).FlowControl), flow);
    }
    TComSettings path;
    path.Port = "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0, with a comma";
    EXPECT_EQ(roundTrip(path).Port, path.Port);
}

TEST_F(SettingsStoreTest, TheFileHoldsTheRecordsTextsInItsGroup)
{
    TComSettings s;
    s.Port = "ttyUSB0";
    s.BaudRate = brCustom;
    s.CustomBaudRate = 250000;
    s.StopBits = sbTwo;
    s.Parity.Bits = prMark;
    ApplyFlowControl(fcHardware, s.FlowControl);
    TComPort port;
    port.SetSettings(s);
    port.StoreSettings(WindowSettingsPath);

    QSettings file(home.settingsFile(), QSettings::IniFormat);
    file.beginGroup("ComPort");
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

TEST_F(SettingsStoreTest, UnknownOrMissingTextsFallBack)
{
    TComSettings loaded;
    // nothing stored at all
    TComPort fresh;
    fresh.LoadSettings(WindowSettingsPath);
    EXPECT_EQ(fresh.Settings().Port, "");
    EXPECT_EQ(fresh.Settings().BaudRate, br9600);
    EXPECT_EQ(fresh.Settings().DataBits, dbEight);
    EXPECT_EQ(fresh.Settings().StopBits, sbOne);
    EXPECT_EQ(fresh.Settings().Parity.Bits, prNone);
    EXPECT_EQ(FlowControlOf(fresh.Settings().FlowControl), fcNone) << "Custom leaves the design's switches";

    EXPECT_EQ(loadError("[ComPort]\nPort=ttyS1\nBaudRate=fast\nStopBits=3\nDataBits=\nParity=even\n"
                        "FlowControl=custom\n",
                        loaded),
              "");
    EXPECT_EQ(loaded.Port, "ttyS1");
    EXPECT_EQ(loaded.BaudRate, br9600);
    EXPECT_EQ(loaded.StopBits, sbOne);
    EXPECT_EQ(loaded.DataBits, dbEight);
    EXPECT_EQ(loaded.Parity.Bits, prEven) << "texts match without regard to case";

    EXPECT_EQ(loadError("[ComPort]\nBaudRate=custom\nCustomBaudRate=31250\n", loaded), "");
    EXPECT_EQ(loaded.BaudRate, brCustom);
    EXPECT_EQ(loaded.CustomBaudRate, 31250);
}

TEST_F(SettingsStoreTest, UnusableValuesFailTheLoadKeepingWhatCameBefore)
{
    const struct {
        const char *what;
        const char *contents;
    } cases[] = {
        {"custom rate missing", "[ComPort]\nPort=ttyS1\nBaudRate=Custom\nParity=Odd\n"},
        {"custom rate not an integer", "[ComPort]\nPort=ttyS1\nBaudRate=Custom\nCustomBaudRate=fast\nParity=Odd\n"},
        {"custom rate too large", "[ComPort]\nPort=ttyS1\nBaudRate=Custom\nCustomBaudRate=99999999999\n"},
    };
    for (const auto &c : cases) {
        TComSettings loaded;
        EXPECT_EQ(loadError(c.contents, loaded), "Failed to load settings") << c.what;
        EXPECT_EQ(loaded.Port, "ttyS1") << c.what << ": the port read before the failure stays";
        EXPECT_EQ(loaded.BaudRate, brCustom) << c.what;
        EXPECT_EQ(loaded.Parity.Bits, prNone) << c.what << ": nothing after the failure is read";
    }
    TComSettings loaded;
    EXPECT_EQ(loadError("[ComPort]\nPort=a,b\n", loaded), "Failed to load settings");
    EXPECT_EQ(loaded.Port, "COM1");
    EXPECT_EQ(loadError("[ComPort]\nPort=ttyS1\nBaudRate=Custom\nCustomBaudRate=250000\nStopBits=2\nParity=a,b\n",
                        loaded),
              "Failed to load settings");
    EXPECT_EQ(loaded.CustomBaudRate, 250000) << "read before the list";
    EXPECT_EQ(loaded.StopBits, sbTwo);
    EXPECT_EQ(loaded.Parity.Bits, prNone);
}

TEST_F(SettingsStoreTest, ValueNamesAreFoundWithoutRegardToCase)
{
    TComSettings loaded;
    EXPECT_EQ(loadError("[ComPort]\nport=ttyS4\nbaudrate=custom\nCUSTOMBAUDRATE=31250\nparity=odd\n", loaded), "");
    EXPECT_EQ(loaded.Port, "ttyS4");
    EXPECT_EQ(loaded.BaudRate, brCustom);
    EXPECT_EQ(loaded.CustomBaudRate, 31250);
    EXPECT_EQ(loaded.Parity.Bits, prOdd);
}

TEST_F(SettingsStoreTest, AStoreThatCannotCreateItsFolderFails)
{
    // A plain file where the folder belongs stops root too.
    QFile blocker(home.path() + "/Tarvelle");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    TComPort port;
    try {
        port.StoreSettings(WindowSettingsPath);
        FAIL() << "the store succeeded";
    } catch (const EComPort &e) {
        EXPECT_STREQ(e.what(), "Failed to store settings");
    }
    EXPECT_NO_THROW(port.LoadSettings(WindowSettingsPath)) << "a file that cannot be read holds nothing";
    EXPECT_EQ(port.Settings().Port, "");
}

TEST_F(SettingsStoreTest, APathOutsideBothRootsFailsBothWays)
{
    TComPort port;
    EXPECT_THROW(port.LoadSettings("HKEY_USERS\\Software\\Tarvelle\\Orvane"), EComPort);
    EXPECT_THROW(port.StoreSettings("HKEY_USERS\\Software\\Tarvelle\\Orvane"), EComPort);
}

} // namespace
