// The test kit for shell scripts: the tool's private settings, and its window driven
// through the X server, the way the tests and the benchmark drive it.
#include "ConfigHome.h"
#include "WindowControls.h"
#include "XDriver.h"

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

const char *const Usage = R"(usage: orvane-kit COMMAND ARGUMENTS
  settings PORT           write the tool's settings under $XDG_CONFIG_HOME, naming PORT
  window TITLE            wait for the visible window with this title; print its id
  point CONTROL           print where the main window's control sits, as "FX,FY" fractions
  click WINDOW CONTROL    click the main window's control (an object name, e.g. btnStartStop)
  keys WINDOW [KEY...]    give WINDOW the keyboard and press each KEY (Return, Tab, ctrl+a)
  type WINDOW TEXT        give WINDOW the keyboard and type TEXT (printable ASCII)
  held PID PORT           wait until process PID has PORT open (a link is followed)
  released PID PORT       wait until process PID no longer has PORT open
)";

// Whether the process has the device open: one of its descriptors leads to it.
bool holds(const std::string &pid, const std::string &port)
{
    const std::filesystem::path device = std::filesystem::weakly_canonical(port);
    std::error_code error;
    for (const auto &fd : std::filesystem::directory_iterator("/proc/" + pid + "/fd", error))
        if (std::filesystem::read_symlink(fd.path(), error) == device)
            return true;
    return false;
}

// Waits up to five seconds for the process to hold the port, or to let it go.
bool waitUntilHeld(const std::string &pid, const std::string &port, bool held)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (holds(pid, port) != held) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

XWindowId windowId(const std::string &text)
{
    return XWindowId(std::stoul(text, nullptr, 0));
}

int run(const std::vector<std::string> &args)
{
    const std::string command = args.empty() ? std::string() : args[0];
    const size_t count = args.size();
    if (command == "settings" && count == 2) {
        const char *home = std::getenv("XDG_CONFIG_HOME");
        if (!home || !*home)
            throw std::runtime_error("XDG_CONFIG_HOME is not set: no private settings folder to write to");
        WriteSettingsFile(home, PortSettingsText(args[1]));
        return 0;
    }
    if (command == "window" && count == 2) {
        const XWindowId window = XDriver().waitForWindow(args[1]);
        if (!window)
            throw std::runtime_error("no window \"" + args[1] + "\" showed");
        std::printf("%lu\n", window);
        return 0;
    }
    if (command == "point" && count == 2) {
        const QPointF at = ControlCentre(QString::fromStdString(args[1]));
        std::printf("%.4f,%.4f\n", at.x(), at.y());
        return 0;
    }
    if (command == "click" && count == 3) {
        const QPointF at = ControlCentre(QString::fromStdString(args[2]));
        XDriver().clickAt(windowId(args[1]), at.x(), at.y());
        return 0;
    }
    if ((command == "keys" && count >= 2) || (command == "type" && count == 3)) {
        XDriver x;
        x.focus(windowId(args[1]));
        if (command == "keys")
            x.keys({args.begin() + 2, args.end()});
        else
            x.type(args[2]);
        return 0;
    }
    if ((command == "held" || command == "released") && count == 3) {
        if (!waitUntilHeld(args[1], args[2], command == "held"))
            throw std::runtime_error("process " + args[1] + (command == "held" ? " did not open " : " kept ") + args[2]);
        return 0;
    }
    throw std::invalid_argument("unknown command or wrong number of arguments");
}

} // namespace

int main(int argc, char **argv)
{
    // The window built to find a control is never shown: no display is needed for it, and
    // what Qt says about it is no news to a script.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication app(argc, argv);
    try {
        return run({argv + 1, argv + argc});
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "orvane-kit: %s\n%s", e.what(), Usage);
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orvane-kit: %s\n", e.what());
        return 1;
    }
}
