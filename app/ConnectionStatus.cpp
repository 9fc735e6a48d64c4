#include "ConnectionStatus.h"

#include "ComPort.h"
#include "SettingsRecord.h"

QString ConnectionText(const TComSettings &settings)
{
    static const char ParityLetters[] = {'N', 'O', 'E', 'M', 'S'};
    QString text = settings.Port + QStringLiteral(" · ")
                   + QString::number(Settings::BaudRateValue(settings.BaudRate, settings.CustomBaudRate)) + u' '
                   + Settings::DataBitsTexts().at(settings.DataBits) + QLatin1Char(ParityLetters[settings.Parity.Bits])
                   + Settings::StopBitsTexts().at(settings.StopBits);
    switch (Settings::FlowControlOf(settings.FlowControl)) {
    case fcHardware:
        text += QStringLiteral(" RTS/CTS");
        break;
    case fcSoftware:
        text += QStringLiteral(" XON/XOFF");
        break;
    case fcNone:
    case fcCustom:
        break;
    }
    return text;
}

TConnectionStatus::TConnectionStatus(const TComPort &port, QWidget *parent) : QLabel(parent), m_port(port)
{
    setObjectName(QStringLiteral("ConnectionStatus"));
    connect(&port, &TComPort::AfterOpen, this, &TConnectionStatus::follow);
    connect(&port, &TComPort::AfterClose, this, &TConnectionStatus::follow);
    connect(&port, &TComPort::LineChanged, this, &TConnectionStatus::follow);
    follow();
}

void TConnectionStatus::follow()
{
    setText(m_port.Connected() ? ConnectionText(m_port.Settings()) : QString());
    setVisible(m_port.Connected());
}
