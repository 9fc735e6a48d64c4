#include "IdleCaret.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>

IdleCaret::IdleCaret(QObject *parent) : QObject(parent)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(DefaultRestAfter);
    connect(&m_idle, &QTimer::timeout, this, &IdleCaret::rest);
    qApp->installEventFilter(this);
    m_idle.start();
}

IdleCaret::~IdleCaret()
{
    wake();
}

void IdleCaret::setRestAfter(std::chrono::milliseconds interval)
{
    m_idle.setInterval(interval);
    m_idle.start();
}

bool IdleCaret::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
        wake();
        m_idle.start();
        break;
    default:
        break;
    }
    return false;
}

// A blink period of zero is Qt's "do not blink": every line edit stops its blink timer
// at once and shows the caret steadily.
void IdleCaret::rest()
{
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (resting() || flashTime == 0)
        return; // nothing blinks
    m_savedFlashTime = flashTime;
    QApplication::setCursorFlashTime(0);
}

void IdleCaret::wake()
{
    if (!resting())
        return;
    QApplication::setCursorFlashTime(m_savedFlashTime);
    m_savedFlashTime = -1;
}
