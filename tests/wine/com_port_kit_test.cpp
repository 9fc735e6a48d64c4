// A Windows program writing a command line to a COM port, under Wine, with the port mapped to
// a pseudo-terminal whose master the Linux side reads (orvane-pty-expect, in tests/wine/):
// the ground every test of the Windows serial device stands on.
//   com_port_kit_test COMn   (GoogleTest's own options may come first)
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

std::wstring PortName;

// \\.\COMn rather than COMn: the plain name only reaches COM1 to COM9.
HANDLE OpenPort(const std::wstring &name)
{
    return CreateFileW((L"\\\\.\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

TEST(ComPortKit, WritesOneLineToTheMappedPort)
{
    HANDLE port = OpenPort(PortName);
    ASSERT_NE(port, INVALID_HANDLE_VALUE) << "error " << GetLastError();

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(port, &dcb)) << "error " << GetLastError();
    dcb.BaudRate = 9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    ASSERT_TRUE(SetCommState(port, &dcb)) << "error " << GetLastError();
    DCB readBack{};
    readBack.DCBlength = sizeof readBack;
    ASSERT_TRUE(GetCommState(port, &readBack));
    EXPECT_EQ(readBack.BaudRate, 9600u);
    EXPECT_EQ(readBack.ByteSize, 8);

    const std::string line = "10 B C8 \r\n";
    COMMTIMEOUTS timeouts{};
    timeouts.WriteTotalTimeoutConstant = 1000;
    timeouts.WriteTotalTimeoutMultiplier = 100;
    ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(port, line.data(), DWORD(line.size()), &written, nullptr)) << "error " << GetLastError();
    EXPECT_EQ(written, line.size());
    EXPECT_TRUE(FlushFileBuffers(port));
    CloseHandle(port);
}

TEST(ComPortKit, AnUnmappedPortIsNotFound)
{
    HANDLE port = OpenPort(L"COM199");
    EXPECT_EQ(port, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    if (port != INVALID_HANDLE_VALUE)
        CloseHandle(port);
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: com_port_kit_test COMn\n");
        return 2;
    }
    for (const char *c = argv[1]; *c; ++c)
        PortName += wchar_t(*c);
    return RUN_ALL_TESTS();
}
