#include "PortLine.h"

#include "AsciiText.h"
#include "SettingsPath.h"
#include "SettingsRecord.h"

namespace Send {

namespace {

void setChoice(TComSettings &settings, Settings::Choice choice, const std::optional<std::string> &text)
{
    if (text)
        Settings::SetChoiceIndex(settings, choice, Settings::IndexOfText(Settings::KeyOf(choice).texts, *text));
}

// The overrides were checked when the arguments were read.
TComSettings withOverrides(TComSettings settings, const LineOverrides &o)
{
    if (o.port)
        settings.Port = *o.port;
    if (o.baudRate) {
        const int listed = Settings::IndexOfText(Settings::BaudRateTexts(), *o.baudRate);
        settings.BaudRate = listed > 0 ? static_cast<TBaudRate>(listed) : brCustom;
        if (listed <= 0)
            AsciiText::ParseInt32(*o.baudRate, settings.CustomBaudRate);
    }
    setChoice(settings, Settings::Choice::DataBits, o.dataBits);
    setChoice(settings, Settings::Choice::StopBits, o.stopBits);
    setChoice(settings, Settings::Choice::Parity, o.parity);
    setChoice(settings, Settings::Choice::FlowControl, o.flowControl);
    return settings;
}

} // namespace

PortLine::PortLine(TComPort &port, const LineOverrides &overrides) : m_port(port), m_overrides(overrides)
{
    m_losing = m_port.ConnectionLost.Subscribe([this](const EComPort &error) { m_lost = error; });
}

void PortLine::Open()
{
    m_port.LoadSettings(Settings::ToolSettingsPath);
    m_port.SetSettings(withOverrides(m_port.Settings(), m_overrides));
    m_port.Open();
}

void PortLine::Send(std::string_view line)
{
    m_port.ReadArrived(); // drops what the node said, and notices a device gone
    if (m_lost)
        throw *m_lost;
    m_port.WriteCommandLine(line);
}

bool PortLine::Lost()
{
    m_port.ReadArrived();
    return m_lost.has_value();
}

void PortLine::Reopen()
{
    m_port.OpenReturned();
    m_lost.reset();
}

void PortLine::Close()
{
    m_port.ReadArrived();
    m_port.Close();
}

} // namespace Send
