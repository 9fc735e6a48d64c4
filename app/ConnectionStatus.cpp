#include "ConnectionStatus.h"

#include "ComPort.h"
#include "SettingsRecord.h"

namespace {

// ttyUSB0 and /dev/pts/12 fit whole; more would leave the status text too little room
// beside it on a narrow window, and push "Command sent" onto a second line.
constexpr int NameCharacters = 12;
const QString Separator = QStringLiteral(" · ");

} // namespace

QString LineText(const TComSettings &settings)
{
    static const char ParityLetters[] = {'N', 'O', 'E', 'M', 'S'};
    QString text = QString::number(Settings::BaudRateValue(settings.BaudRate, settings.CustomBaudRate)) + u' '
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

QString ConnectionText(const TComSettings &settings)
{
    return settings.Port + Separator + LineText(settings);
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
    const bool open = m_port.Connected();
    const TComSettings &settings = m_port.Settings();
    const QString line = Separator + LineText(settings);
    // A by-id path would push the window wider: the middle of the name goes, the line
    // stays, and the whole text is in the tool tip.
    const int room = fontMetrics().averageCharWidth() * NameCharacters;
    setText(open ? fontMetrics().elidedText(settings.Port, Qt::ElideMiddle, room) + line : QString());
    setToolTip(open ? ConnectionText(settings) : QString());
    setAccessibleName(toolTip());
    setVisible(open);
}
