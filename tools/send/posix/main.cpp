// orvane-send: sends command lines to a motor-controller node from the command line or a
// script, as the window sends them, for benches run by scripts.
#include "FatalSignals.h"
#include "InputLines.h"
#include "Messages.h"
#include "PortTroubles.h"
#include "PosixComPort.h"
#include "SendProgram.h"
#include "StandardDescriptors.h"
#include "StopSignals.h"
#include "WatchedDevices.h"

#include <cstring>
#include <optional>

#include <unistd.h>

namespace {

using namespace Send;

class PosixSendSystem : public SendSystem
{
public:
    std::string PortWords() const override { return "the device (ttyUSB0, or a path)"; }

    StopRequest &CatchStops() override { return m_stopSignals.emplace(); }

    int StopSignal(std::string &abbreviation) override
    {
        const int signo = m_stopSignals ? m_stopSignals->stopSignal() : 0;
        if (signo != 0)
            abbreviation = sigabbrev_np(signo);
        return signo;
    }

    std::unique_ptr<TComPort> MakePort() override { return std::make_unique<PosixComPort>(); }

    std::unique_ptr<ScriptLines> StandardInput() override
    {
        return std::make_unique<InputLines>(STDIN_FILENO, *m_stopSignals);
    }

    std::unique_ptr<DeviceWaits> WatchDevices() override { return std::make_unique<WatchedDevices>(*m_stopSignals); }

private:
    std::optional<StopSignals> m_stopSignals;
};

} // namespace

int main(int argc, char *argv[])
{
    OpenClosedStandardDescriptors(); // before the port can be given one of them
    FatalSignals::Install(); // first: StopSignals takes SIGINT, SIGTERM and SIGHUP over
    SetPortHint([](int code, const std::string &port) { return PortErrorHint(code, port, PortChoice::CommandLine); });
    PosixSendSystem system;
    return RunSender(std::vector<std::string>(argv + 1, argv + argc), system);
}
