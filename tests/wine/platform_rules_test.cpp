// The Windows platform's rules that need no device or registry, and what Wine cannot show
// (a port another program holds, modem lines that fail, a driver that keeps 1.5 stop bits),
// played by a scripted device under the port.
#include "CommState.h"
#include "ComPort.h"
#include "PortTroubles.h"
#include "RecordPlaces.h"
#include "SettingsPath.h"
#include "SettingsRecord.h"
#include "StandInStores.h"
#include "WideText.h"
#include "Win32CommDevice.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

DCB driversDcb()
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.XonLim = 2048;
    dcb.XoffLim = 512;
    dcb.fNull = TRUE;
    dcb.fAbortOnError = TRUE;
    return dcb;
}

TEST(CommState, TheLineIsBuiltFromTheSettingsAndTheDriversThresholdsKept)
{
    TComSettings hardware;
    hardware.BaudRate = brCustom;
    hardware.CustomBaudRate = 250000;
    hardware.DataBits = dbFive;
    hardware.StopBits = sbOneAndHalf;
    hardware.Parity = {prMark, true, true, '?'};
    Settings::ApplyFlowControl(fcHardware, hardware.FlowControl);
    TComSettings software;
    software.BaudRate = br115200;
    software.DataBits = dbSeven;
    software.StopBits = sbTwo;
    software.Parity.Bits = prEven;
    Settings::ApplyFlowControl(fcSoftware, software.FlowControl);
    software.FlowControl.XonChar = 0x21;
    const struct {
        const char *what;
        TComSettings settings;
        DWORD rate;
        BYTE bits, parity, stop;
        DWORD check, cts, rts, dtr, outX, inX;
        char xon;
    } cases[] = {
        {"the window's design values", TComSettings(), 1200, 8, NOPARITY, ONESTOPBIT, 0, 0, RTS_CONTROL_DISABLE,
         DTR_CONTROL_ENABLE, 0, 0, 17},
        {"hardware flow, 1.5 stop bits", hardware, 250000, 5, MARKPARITY, ONE5STOPBITS, 1, 1, RTS_CONTROL_HANDSHAKE,
         DTR_CONTROL_ENABLE, 0, 0, 17},
        {"software flow", software, 115200, 7, EVENPARITY, TWOSTOPBITS, 0, 0, RTS_CONTROL_DISABLE, DTR_CONTROL_ENABLE, 1,
         1, 0x21},
    };
    for (const auto &c : cases) {
        DCB dcb = driversDcb();
        ASSERT_EQ(CommState::Build(c.settings, dcb), DWORD(ERROR_SUCCESS)) << c.what;
        EXPECT_EQ(dcb.BaudRate, c.rate) << c.what;
        EXPECT_EQ(dcb.ByteSize, c.bits) << c.what;
        EXPECT_EQ(dcb.Parity, c.parity) << c.what;
        EXPECT_EQ(dcb.StopBits, c.stop) << c.what;
        EXPECT_EQ(dcb.fParity, c.check) << c.what;
        EXPECT_EQ(dcb.fOutxCtsFlow, c.cts) << c.what;
        EXPECT_EQ(dcb.fRtsControl, c.rts) << c.what;
        EXPECT_EQ(dcb.fDtrControl, c.dtr) << c.what;
        EXPECT_EQ(dcb.fOutX, c.outX) << c.what;
        EXPECT_EQ(dcb.fInX, c.inX) << c.what;
        EXPECT_EQ(dcb.XonChar, c.xon) << c.what;
        EXPECT_EQ(dcb.fBinary, 1u) << c.what;
        EXPECT_EQ(dcb.fNull, 0u) << c.what << ": received bytes are dropped anyway";
        EXPECT_EQ(dcb.fAbortOnError, 0u) << c.what << ": a line error must not stop every later write";
        EXPECT_EQ(dcb.XonLim, 2048) << c.what;
        EXPECT_EQ(dcb.XoffLim, 512) << c.what;
    }
    TComSettings none;
    none.BaudRate = brCustom;
    none.CustomBaudRate = -9600;
    DCB dcb = driversDcb();
    EXPECT_EQ(CommState::Build(none, dcb), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(CommState, WhatDecidesTheBytesIsAskedBackAndNothingElse)
{
    TComSettings s;
    s.BaudRate = br9600;
    s.StopBits = sbOneAndHalf;
    Settings::ApplyFlowControl(fcSoftware, s.FlowControl);
    DCB asked = driversDcb();
    ASSERT_EQ(CommState::Build(s, asked), DWORD(ERROR_SUCCESS));
    const struct {
        const char *what;
        std::function<void(DCB &)> driver;
        bool kept;
    } cases[] = {
        {"all as asked (1.5 stop bits are legal)", [](DCB &) {}, true},
        {"the rate rounded by 1.5 %", [](DCB &d) { d.BaudRate = 9744; }, true},
        {"the rate changed by 3 %", [](DCB &d) { d.BaudRate = 9312; }, false},
        {"2 stop bits for 1.5", [](DCB &d) { d.StopBits = TWOSTOPBITS; }, false},
        {"8 data bits", [](DCB &d) { d.ByteSize = 7; }, false},
        {"parity", [](DCB &d) { d.Parity = ODDPARITY; }, false},
        {"XON/XOFF on output dropped", [](DCB &d) { d.fOutX = 0; }, false},
        {"another XOFF character", [](DCB &d) { d.XoffChar = 0x14; }, false},
        {"CTS flow added", [](DCB &d) { d.fOutxCtsFlow = 1; }, false},
        {"RTS reported raised (no modem lines to report)", [](DCB &d) { d.fRtsControl = RTS_CONTROL_ENABLE; }, true},
        {"DTR and DSR sensitivity its own", [](DCB &d) { d.fDtrControl = 0; d.fDsrSensitivity = 1; }, true},
    };
    for (const auto &c : cases) {
        DCB got = asked;
        c.driver(got);
        EXPECT_EQ(CommState::Kept(asked, got), c.kept) << c.what;
    }
}

TEST(PortNames, EveryNameOfAPortOpensItAndIsOneDevice)
{
    EXPECT_EQ(Win32CommDevice::DevicePath("COM10"), L"\\\\.\\COM10") << "COM10 and up open only so";
    EXPECT_EQ(Win32CommDevice::DevicePath("\\\\.\\COM3"), L"\\\\.\\COM3");
    EXPECT_EQ(Win32CommDevice::DevicePath("COM\xc3\xa9"), L"\\\\.\\COM\u00e9");
    EXPECT_EQ(Win32CommDevice::IdentityOf("\\\\.\\com7"), "COM7");
    EXPECT_EQ(Win32CommDevice::IdentityOf("\\\\?\\Com7"), "COM7");
    EXPECT_EQ(Win32CommDevice::IdentityOf("COM7"), "COM7");
    // What Windows takes away from a name as it opens it: trailing spaces and dots, "." and "..".
    for (const char *spelling : {"COM7 ", "COM7.", "com7 . ", "\\\\.\\COM7 ", "\\\\.\\x\\..\\COM7", "\\\\.\\.\\COM7"})
        EXPECT_EQ(Win32CommDevice::IdentityOf(spelling), "COM7") << "[" << spelling << "]";
    EXPECT_EQ(Win32CommDevice::IdentityOf("COM17"), "COM17");
}

TEST(PortTroubles, EachCodeFromOpeningAPortIsNamed)
{
    const struct {
        int code;
        const char *port;
        PortTrouble::Kind kind;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, "COM9", PortTrouble::Kind::NoSuchPort},
        {ERROR_PATH_NOT_FOUND, "COM9", PortTrouble::Kind::NoSuchPort},
        {ERROR_INVALID_NAME, "", PortTrouble::Kind::NoPortChosen},
        {ERROR_FILE_NOT_FOUND, "  ", PortTrouble::Kind::NoPortChosen},
        {ERROR_ACCESS_DENIED, "COM9", PortTrouble::Kind::InUse},
        {ERROR_GEN_FAILURE, "COM9", PortTrouble::Kind::Unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PortTroubleFor(c.code, c.port).kind, c.kind) << c.code << " \"" << c.port << '"';
    EXPECT_EQ(PortErrorHint(ERROR_ACCESS_DENIED, "COM9", PortChoice::CommandLine), "In use: another program holds the port.");
    EXPECT_EQ(PortErrorHint(ERROR_GEN_FAILURE, "COM9"), "");
}

TEST(WideText, TextCrossesToWindowsAndBackWhole)
{
    const std::string text = "Port \xc3\xa9 \xe2\x9c\x93 \xf0\x9d\x84\x9e"; // é ✓ 𝄞 (a surrogate pair)
    EXPECT_EQ(WideText::FromUtf8(text), L"Port \u00e9 \u2713 \U0001D11E");
    EXPECT_EQ(WideText::ToUtf8(WideText::FromUtf8(text)), text);
    EXPECT_EQ(WideText::ToUtf8(std::wstring(1, wchar_t(0xD800))), "\xef\xbf\xbd") << "a lone surrogate";
    EXPECT_EQ(WideText::FromUtf8("\xff"), L"\ufffd");
}

TEST(RecordPlaces, TheToolsRecordIsTheUsersAndWhatTheOriginalLeftIsReadAfter)
{
    const std::optional<RecordPlaces> places = RecordPlacesFor(Settings::ToolSettingsPath, TComPort::Name);
    ASSERT_TRUE(places);
    EXPECT_EQ(places->user, L"Software\\Tarvelle\\Orvane\\ComPort");
    ASSERT_EQ(places->earlier.size(), 3u);
    EXPECT_EQ(places->earlier[0].path, L"Software\\Classes\\VirtualStore\\Machine\\Software\\WOW6432Node\\Tarvelle\\Orvane\\ComPort");
    EXPECT_EQ(places->earlier[1].path, L"Software\\Classes\\VirtualStore\\Machine\\Software\\Tarvelle\\Orvane\\ComPort");
    EXPECT_EQ(places->earlier[2].root, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(places->earlier[2].view, REGSAM(KEY_WOW64_32KEY));
    EXPECT_TRUE(RecordPlacesFor("HKEY_CURRENT_USER\\Software\\X", "ComPort")->earlier.empty());
    EXPECT_FALSE(RecordPlacesFor("HKEY_USERS\\Software\\X", "ComPort"));
}

// A device whose every answer is set by the test, and which says what was asked of it.
class ScriptedDevice : public SerialDevice
{
public:
    int openCode = 0, lineCode = 0, modemCode = 0;
    OpenStep openStep = OpenStep::Device; // where an open that fails failed
    int closes = 0;

    int Open(const std::string &) override { return openCode; }
    OpenStep FailedOpenStep() const override { return openStep; }
    std::string Identity() const override { return "COM9"; }
    int ApplyLine(const TComSettings &) override { return lineCode; }
    int ReadModemStatus() override { return modemCode; }
    int Write(const char *, std::size_t size, Clock::time_point, std::size_t &handed) override
    {
        handed = size;
        return 0;
    }
    void WriteWentWhole() override {}
    int Queued(std::size_t &queued) override
    {
        queued = 0;
        return 0;
    }
    int DiscardOutput() override { return 0; }
    int DiscardInput() override { return 0; }
    int ReadArrived(std::string &, bool &lost) override
    {
        lost = false;
        return 0;
    }
    void Close() override { ++closes; }
};

TEST(WhatWineCannotShow, EachWayAnOpenFailsLeavesThePortClosedWithItsCode)
{
    const struct {
        const char *what;
        int openCode;
        SerialDevice::OpenStep openStep;
        int lineCode, modemCode;
        const char *message;
        int closes; // of the device, once it was opened
    } cases[] = {
        {"another program holds the port (Wine never locks one)", ERROR_ACCESS_DENIED, SerialDevice::OpenStep::Device,
         0, 0, "Unable to open com port (win error code: 5)", 0},
        {"the driver refuses the queue sizes (Wine's takes any)", ERROR_INVALID_PARAMETER,
         SerialDevice::OpenStep::QueueSizes, 0, 0, "SetupComm function failed (win error code: 87)", 0},
        {"the driver refuses the timeouts (Wine's takes any)", ERROR_INVALID_PARAMETER,
         SerialDevice::OpenStep::Timeouts, 0, 0, "SetCommTimeouts failed (win error code: 87)", 0},
        {"the driver does not keep the line", 0, SerialDevice::OpenStep::Device, ERROR_INVALID_PARAMETER, 0,
         "SetCommState function failed (win error code: 87)", 1},
        {"the modem lines cannot be read (Wine's pseudo-terminal has none, which reads as none)", 0,
         SerialDevice::OpenStep::Device, 0, ERROR_GEN_FAILURE, "GetCommModemStatus function failed (win error code: 31)", 1},
    };
    for (const auto &c : cases) {
        NoCutLines marks;
        NoStore store;
        auto device = std::make_unique<ScriptedDevice>();
        ScriptedDevice &d = *device;
        d.openCode = c.openCode;
        d.openStep = c.openStep;
        d.lineCode = c.lineCode;
        d.modemCode = c.modemCode;
        TComPort port(std::move(device), marks, store);
        int opened = 0;
        auto subscription = port.AfterOpen.Subscribe([&] { ++opened; });
        std::string message;
        try {
            port.Open();
        } catch (const EComPort &e) {
            message = e.message();
        }
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_FALSE(port.Connected()) << c.what;
        EXPECT_EQ(opened, 0) << c.what;
        EXPECT_EQ(d.closes, c.closes) << c.what;
    }
}

} // namespace
