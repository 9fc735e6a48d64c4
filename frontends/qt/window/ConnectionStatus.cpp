#include "ConnectionStatus.h"

#include "ComPort.h"
#include "QtText.h"
#include "SettingsRecord.h"
#include "Termios.h"

#include <QFileInfo>
#include <QResizeEvent>

namespace {

const QString Separator = QStringLiteral(" · ");

} // namespace

QString ShortPortName(const QString &port)
{
    // The device the name leads to: two adapters are told apart by it (ttyUSB0, ttyUSB1)
    // where their by-id names differ only far inside.
    const QString path = QtText::ToQString(Termios::DevicePath(QtText::ToUtf8(port)));
    QString device = QFileInfo(path).canonicalFilePath();
    if (device.isEmpty())
        device = path;
    const QString dev = QStringLiteral("/dev/");
    return device.startsWith(dev) ? device.mid(dev.size()) : QFileInfo(device).fileName();
}

QString LineText(const TComSettings &settings)
{
    static const char ParityLetters[] = {'N', 'O', 'E', 'M', 'S'};
    QString text = QString::number(Settings::BaudRateValue(settings.BaudRate, settings.CustomBaudRate)) + u' '
                   + QtText::ToQString(Settings::DataBitsTexts().at(settings.DataBits))
                   + QLatin1Char(ParityLetters[settings.Parity.Bits])
                   + QtText::ToQString(Settings::StopBitsTexts().at(settings.StopBits));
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
    return QtText::ToQString(settings.Port) + Separator + LineText(settings);
}


TConnectionStatus::TConnectionStatus(TComPort &port, QWidget *parent) : QLabel(parent), m_port(port)
{
    setObjectName(QStringLiteral("ConnectionStatus"));
    setTextFormat(Qt::PlainText);
    // A line of its own under the status: as wide as the bar, never wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (Notification<> *change : {&port.AfterOpen, &port.AfterClose, &port.LineChanged})
        m_following.push_back(change->Subscribe([this] { follow(); }));
    follow();
}

void TConnectionStatus::follow()
{
    const bool open = m_port.Connected();
    const TComSettings &settings = m_port.Settings();
    m_shown = open ? ShortPortName(QtText::ToQString(settings.Port)) + Separator + LineText(settings) : QString();
    setToolTip(open ? ConnectionText(settings) : QString());
    setAccessibleName(toolTip());
    fitText();
    setVisible(open);
}

// Whole where it fits; on a window too narrow for it the name gives way in its middle, and
// the tool tip still has it all.
void TConnectionStatus::fitText()
{
    const int room = contentsRect().width() - 2 * margin();
    const QFontMetrics metrics = fontMetrics();
    setText(room <= 0 || metrics.horizontalAdvance(m_shown) <= room ? m_shown
                                                                     : metrics.elidedText(m_shown, Qt::ElideMiddle, room));
}

void TConnectionStatus::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fitText();
}
