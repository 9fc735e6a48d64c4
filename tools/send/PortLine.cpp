#include "PortLine.h"

#include "SettingsRecord.h"
#include "SettingsStore.h"

#include <QCoreApplication>

namespace Send {

namespace {


void setChoice(TComSettings &settings, Settings::Choice choice, const std::optional<QString> &text)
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
            settings.CustomBaudRate = o.baudRate->toInt();
    }
    setChoice(settings, Settings::Choice::DataBits, o.dataBits);
    setChoice(settings, Settings::Choice::StopBits, o.stopBits);
    setChoice(settings, Settings::Choice::Parity, o.parity);
    setChoice(settings, Settings::Choice::FlowControl, o.flowControl);
    return settings;
}

} // namespace

PortLine::PortLine(const LineOverrides &overrides) : m_overrides(overrides)
{
    QObject::connect(&m_port, &TComPort::ConnectionLost, &m_port, [this](const EComPort &error) { m_lost = error; });
}

void PortLine::Open()
{
    m_port.LoadSettings(Settings::ToolSettingsPath);
    m_port.SetSettings(withOverrides(m_port.Settings(), m_overrides));
    m_port.Open();
}

void PortLine::Send(const QByteArray &line)
{
    dropReceivedBytes();
    if (m_lost)
        throw *m_lost;
    m_port.WriteCommandLine(line);
}

void PortLine::Close()
{
    dropReceivedBytes();
    m_port.Close();
}

void PortLine::dropReceivedBytes()
{
    // The port reads what has arrived, and notices a device gone, as its events come in.
    QCoreApplication::processEvents();
}

} // namespace Send
