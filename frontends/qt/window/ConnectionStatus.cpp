#include "ConnectionStatus.h"

#include <QResizeEvent>

TConnectionStatus::TConnectionStatus(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("ConnectionStatus"));
    setTextFormat(Qt::PlainText);
    // A line of its own under the status: as wide as the bar, never wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hide();
}

void TConnectionStatus::Show(const QString &shown, const QString &whole)
{
    m_shown = shown;
    setToolTip(whole);
    setAccessibleName(whole);
    fitText();
    setVisible(!shown.isEmpty());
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
