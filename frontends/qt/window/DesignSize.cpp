#include "DesignSize.h"

#include <QEvent>
#include <QWidget>

namespace {

constexpr double DesignDpi = 120.0;

} // namespace

int DesignSize::Scaled(const QWidget *widget, int designPixels)
{
    return qRound(designPixels * widget->logicalDpiX() / DesignDpi);
}

DesignSize::DesignSize(QWidget *window) : QObject(window)
{
    window->installEventFilter(this);
}

void DesignSize::keep(QWidget *control, QSize designPixels)
{
    m_kept.append({control, designPixels});
    apply(m_kept.last());
}

void DesignSize::update()
{
    for (const Kept &kept : m_kept)
        apply(kept);
}

// Any change in a control's needs (font, style, caption, contents) ends in a layout
// request at the window, which is handled after this filter: the minimums are current
// when the layout is worked out.
bool DesignSize::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Polish:
        update();
        break;
    default:
        break;
    }
    return false;
}

void DesignSize::apply(const Kept &kept)
{
    QWidget *w = kept.control;
    const QSize needed = w->sizeHint().expandedTo(w->minimumSizeHint());
    const QSize drawn(Scaled(w, kept.design.width()), Scaled(w, kept.design.height()));
    w->setMinimumSize(drawn.expandedTo(needed));
}
