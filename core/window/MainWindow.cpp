#include "MainWindow.h"

#include "ApplicationTitle.h"
#include "CommandLine.h"
#include "CommandTable.h"
#include "ConnectionLine.h"
#include "DefaultError.h"
#include "SettingsPath.h"
#include "ValueConversion.h"

namespace {

// The port button's captions: as drawn, after the button's own open and close, and after
// the port's notifications (which show alone when something else opened or closed it).
const char *const DrawnCaption = "Open";
const char *const OpenedCaption = "Close port";
const char *const ClosedCaption = "Open port";
const char *const NotifiedOpenCaption = "Stop";
const char *const NotifiedCloseCaption = "Start";

// The value box's list as drawn.
const char *const FirstValue = "0";

} // namespace

const std::array<const char *, 5> &MainWindow::PortCaptions()
{
    static const std::array<const char *, 5> all = {DrawnCaption, OpenedCaption, ClosedCaption, NotifiedCloseCaption,
                                                     NotifiedOpenCaption};
    return all;
}

MainWindow::MainWindow(WindowView &view, TComPort &port, PortAdvice advice, DeviceWatch *devices)
    : m_view(view), m_port(port), m_advice(std::move(advice)), m_history({FirstValue}), m_return(devices)
{
    if (devices)
        m_devices = devices->Changed.Subscribe([this] { devicesChanged(); });
    m_dataPacket.SetComPort(m_port);
    m_dataPacket.Size = 100;
    m_portNews = {m_port.AfterOpen.Subscribe([this] { ComPortOpen(); }),
                  m_port.AfterClose.Subscribe([this] { ComPortClose(); }),
                  m_port.LineChanged.Subscribe([this] { showConnection(); })};
    m_portLost = m_port.ConnectionLost.Subscribe([this](const EComPort &error) { ComPortLost(error); });
    FormCreate();
}

MainWindow::~MainWindow()
{
    // The port would tell of its closing to a view that may be half gone: stop listening first.
    for (auto &news : m_portNews)
        news.Cancel();
    m_portLost.Cancel();
    m_devices.Cancel();
    m_return.End();
    try {
        m_port.Close();
    } catch (const EComPort &) {
        // closed all the same; the window is going away
    }
}

void MainWindow::FormCreate()
{
    m_view.ShowPortCaption(DrawnCaption);
    m_view.SetAddressValue(Commands::DefaultNodeAddress);
    for (const std::string &value : m_history.Items())
        m_view.AppendValue(value);
    m_view.SetValueText(m_history.Items().front());
    m_view.ShowTitle(ApplicationTitle);
    m_view.EnableSend(false);
    m_view.CheckCommand(0);
    showConnection();
}

void MainWindow::OpenClick()
{
    try {
        if (m_port.Connected()) {
            m_port.Close();
            m_view.ShowPortCaption(ClosedCaption);
            m_view.EnableSend(false);
            ShowStatus("Port closed well");
        } else {
            m_return.End(); // a press opens now, as usual
            m_port.LoadSettings(Settings::ToolSettingsPath);
            m_port.Open();
            m_view.ShowPortCaption(OpenedCaption);
            m_view.EnableSend(true);
            ShowStatus("Port opened well");
        }
    } catch (const EComPort &e) {
        ShowPortError(e);
    } catch (...) {
        ShowStatus("Error happened during opening the port, check settings");
    }
}

void MainWindow::btnSettingsClick()
{
    try {
        m_port.LoadSettings(Settings::ToolSettingsPath);
    } catch (...) {
        m_view.ShowInformation("Cannot load port settings, use dialog box for set-up");
    }
    // A signal closes the box and the dialog as if cancelled: the program is ending, and
    // storing now would write whatever stood before as the user's choice.
    if (m_view.Ending())
        return;
    // What the dialog or the store raises is not expected here: the default error box
    // shows it, and after a failed dialog nothing is stored.
    try {
        const std::string portBefore = m_port.Settings().Port;
        const std::optional<TComSettings> chosen = m_view.RunSetupDialog(m_port.Settings());
        if (m_view.Ending())
            return;
        // OK applies the choices as one update, the port first; Cancel applies nothing.
        if (chosen)
            m_port.SetSettings(*chosen);
        // The hint was on the port the last open tried; it does not hold for another one.
        if (m_port.Settings().Port != portBefore) {
            m_return.End(); // the device waited for is no longer the port's
            setHint({});
        }
        m_port.StoreSettings(Settings::ToolSettingsPath);
    } catch (...) {
        m_view.ShowError(DefaultError::BoxText(DefaultError::CurrentMessage()));
    }
}

void MainWindow::btnSendClick()
{
    try {
        const int32_t value = Commands::StrToInt(m_view.ValueText());
        const uint32_t address = m_view.AddressValue();
        const char code = Commands::CommandCodes.at(static_cast<std::size_t>(m_view.CheckedCommand()));
        const std::string line = Commands::FormatCommandLine(address, code, value);
        AddValueToHistory(m_view.ValueText());
        // A line held by flow control blocks until its timeout; presses made meanwhile do
        // not each start another.
        m_view.RunBlocking([&] { m_port.WriteCommandLine(line); });
        ShowStatus("Command sent");
    } catch (const EOrvane &e) { // a value that is no number, or the port's failure
        ShowStatus("Error: " + e.message());
    } catch (...) {
        ShowStatus("Error happened");
    }
}

// The port tells of opening and closing by whatever route, the setup dialog's reopening
// included; Send and the connection line follow, so Send is never enabled on a closed port.
void MainWindow::ComPortOpen()
{
    m_return.Opened(m_port.Settings().Port);
    m_view.ShowPortCaption(NotifiedOpenCaption);
    m_view.EnableSend(true);
    showConnection();
}

void MainWindow::ComPortClose()
{
    m_view.ShowPortCaption(NotifiedCloseCaption);
    m_view.EnableSend(false);
    showConnection();
}

void MainWindow::ComPortLost(const EComPort &error)
{
    ShowPortError(error);
    if (m_return.Begin())
        devicesChanged(); // it may be back already
}

// A device came or went while the lost one is waited for: the same one back is opened as
// the port button would, another on its name never; the hint says which.
void MainWindow::devicesChanged()
{
    if (!m_return.Waiting())
        return;
    const DeviceReturn::Seen seen = m_return.Look();
    if (seen == DeviceReturn::Seen::Same && reopen())
        return;
    setHint(m_return.Hint(seen));
}

// The stored settings and the port, as a press of the button; a line the loss cut stays
// guarded. False while the device will not open yet (its group not set, say): the next
// change tries again, and the status stays.
bool MainWindow::reopen()
{
    try {
        m_port.LoadSettings(Settings::ToolSettingsPath);
        if (m_port.Settings().Port != m_return.PortName()) { // stored anew meanwhile
            m_return.End();
            setHint({});
            return true;
        }
        m_port.OpenReturned();
    } catch (...) { // from the watch's news, in the event loop: nothing may escape
        return false;
    }
    m_return.End();
    m_view.ShowPortCaption(OpenedCaption);
    m_view.EnableSend(true);
    ShowStatus("Port opened well");
    return true;
}

// A status of its own clears the hint, but for the one that stays true while it lasts: the
// cut line's guard is kept for this program alone, so the next sender may glue its line.
void MainWindow::ShowStatus(const std::string &text)
{
    m_hint = m_port.CutLineGuardLost() ? CutLineGuardText(PortChoice::SetupDialog) : std::string();
    m_view.ShowStatus(text, m_hint);
}

// The hint is shown under the command area and spoken with the status, in one breath.
void MainWindow::ShowPortError(const EComPort &error)
{
    m_hint.clear();
    if (error.errorCode() != 0 && m_advice.TroubleFor)
        m_hint = PortHintText(m_advice.TroubleFor(error.errorCode(), m_port.Settings().Port), PortChoice::SetupDialog);
    m_view.ShowStatus("Error: " + error.message(), m_hint);
}

void MainWindow::setHint(const std::string &hint)
{
    m_hint = hint;
    m_view.ShowHint(m_hint);
}

void MainWindow::AddValueToHistory(const std::string &text)
{
    if (m_history.Add(text))
        m_view.AppendValue(text);
}

void MainWindow::showConnection()
{
    if (!m_port.Connected()) {
        m_view.ShowConnection({}, {});
        return;
    }
    const TComSettings &settings = m_port.Settings();
    const std::string shortName = m_advice.ShortName ? m_advice.ShortName(settings.Port) : settings.Port;
    m_view.ShowConnection(ConnectionLine::Shown(settings, shortName), ConnectionLine::Whole(settings));
}
