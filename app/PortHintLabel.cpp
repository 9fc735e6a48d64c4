#include "PortHintLabel.h"

#include "EComPort.h"
#include "PortErrorHint.h"

TPortHintLabel::TPortHintLabel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("StatusHint"));
    setWordWrap(true); // a hint is a sentence or two; the window stays as wide as it is
    setTextInteractionFlags(Qt::TextSelectableByMouse); // a program's name to look up
    setContentsMargins(4, 2, 4, 2);
    hide();
}

void TPortHintLabel::ShowFor(const EComPort &error, const QString &portName)
{
    const QString hint = error.errorCode() != 0 ? PortErrorHint(error.errorCode(), portName) : QString();
    setText(hint);
    setVisible(!hint.isEmpty());
}

void TPortHintLabel::Clear()
{
    clear();
    hide();
}
