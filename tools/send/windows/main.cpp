// orvane-send for Windows: sends command lines to a motor-controller node from the command
// line or a script, as the window sends them, for benches run by scripts.
#include "ConsoleStop.h"
#include "Messages.h"
#include "PortTroubles.h"
#include "SendProgram.h"
#include "StdinLines.h"
#include "WatchedDevices.h"
#include "WideText.h"
#include "WindowsComPort.h"

#include <windows.h>

#include <cerrno>
#include <optional>

namespace {

using namespace Send;

class WindowsSendSystem : public SendSystem
{
public:
    std::string PortWords() const override { return "the port (COM7)"; }

    StopRequest &CatchStops() override { return m_stop.emplace(); }

    int StopSignal(std::string &abbreviation) override { return m_stop ? m_stop->Signal(abbreviation) : 0; }

    std::unique_ptr<TComPort> MakePort() override { return std::make_unique<WindowsComPort>(); }

    std::unique_ptr<ScriptLines> StandardInput() override { return std::make_unique<StdinLines>(*m_stop); }

    std::unique_ptr<DeviceWaits> WatchDevices() override { return std::make_unique<WatchedDevices>(*m_stop); }

private:
    std::optional<ConsoleStop> m_stop;
};

// What is written is UTF-8 (a port's name, a script's line); a console shows it as such
// while this program runs, and as it did before once it ends.
class Utf8Console
{
public:
    Utf8Console() : m_before(GetConsoleOutputCP())
    {
        if (m_before != 0)
            SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8Console()
    {
        if (m_before != 0)
            SetConsoleOutputCP(m_before);
    }

private:
    UINT m_before;
};

} // namespace

// wmain: the arguments as typed, whatever the user's code page.
int wmain(int argc, wchar_t *argv[])
{
    const Utf8Console console;
    SetPortHint([](int code, const std::string &port) { return PortErrorHint(code, port, PortChoice::CommandLine); });
    // The C runtime reports a write to a pipe whose reader has gone as EINVAL; the system
    // says ERROR_NO_DATA (Windows), ERROR_PIPE_NOT_CONNECTED (Wine) or ERROR_BROKEN_PIPE.
    SetOutputErrno([] {
        const DWORD err = GetLastError();
        return err == ERROR_NO_DATA || err == ERROR_PIPE_NOT_CONNECTED || err == ERROR_BROKEN_PIPE ? EPIPE : errno;
    });
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(WideText::ToUtf8(argv[i]));
    WindowsSendSystem system;
    return RunSender(arguments, system);
}
