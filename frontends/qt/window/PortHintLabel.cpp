#include "PortHintLabel.h"

#include <QResizeEvent>

TPortHintLabel::TPortHintLabel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("StatusHint"));
    setTextFormat(Qt::PlainText); // it may name a program: never markup
    setWordWrap(true); // a hint is a sentence or two; the window stays as wide as it is
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setTextInteractionFlags(Qt::TextSelectableByMouse); // a program's name to look up
    setContentsMargins(4, 2, 4, 2);
    hide();
}

void TPortHintLabel::Show(const QString &hint)
{
    setText(hint);
    fitHeight();
    setVisible(!hint.isEmpty());
}

// The label is as tall as its lines at its width, and the window's layout holds it to
// that: a word-wrapped label left to the layout was given its lines' height out of the
// controls above it, which were then drawn over each other.
void TPortHintLabel::fitHeight()
{
    // Hidden, it has not been given its width yet: the column's, which it will take.
    const int width = isVisible() || !parentWidget() ? this->width() : parentWidget()->contentsRect().width();
    const int needed = text().isEmpty() ? 0 : heightForWidth(width);
    if (needed != minimumHeight())
        setFixedHeight(needed);
}

void TPortHintLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        fitHeight();
}

void TPortHintLabel::Clear()
{
    clear();
    hide();
}
