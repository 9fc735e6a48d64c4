#include "StatusLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QTextLayout>

namespace {

// No status of the tool's own comes near this; the rest of a longer text could never be
// shown in three lines anyway, so it is not laid out at all.
constexpr qsizetype MaxLaidOutChars = 1000;

// The status as a screen reader sees it: a notification whose name is the text shown.
// Orca speaks a notification that shows itself; a plain label's text change it does not.
class StatusAccessible : public QAccessibleWidget
{
public:
    explicit StatusAccessible(StatusLabel *label) : QAccessibleWidget(label, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        auto *label = static_cast<StatusLabel *>(widget());
        QStringList said = label->shownLines(label->width());
        if (!label->detail().isEmpty())
            said << label->detail();
        return said.join(u' ');
    }
};

QAccessibleInterface *statusAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(StatusLabel::staticMetaObject.className()) && object && object->isWidgetType())
        return new StatusAccessible(static_cast<StatusLabel *>(object));
    return nullptr;
}

} // namespace

StatusLabel::StatusLabel(QWidget *parent) : QLabel(parent)
{
    // A status may quote what the user typed: never read it as markup.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void StatusLabel::InstallAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(statusAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void StatusLabel::showStatus(const QString &text, const QString &detail)
{
    m_detail = detail;
    setText(text);
    fitHeight();
    update();
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QStringList StatusLabel::shownLines(int width) const
{
    const QString whole = text();
    if (whole.isEmpty())
        return {};
    const QRect area = contentsRect().adjusted(0, 0, width - this->width(), 0);
    const int lineWidth = qMax(1, area.width() - 2 * margin());
    const bool cut = whole.size() > MaxLaidOutChars;

    QTextLayout layout(cut ? whole.left(MaxLaidOutChars) : whole, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        if (lines.size() == MaxLines - 1) {
            // The last line takes the rest, cut with an ellipsis if it is too long.
            lines << layout.text().mid(line.textStart()).simplified();
            break;
        }
        lines << layout.text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (cut)
        lines.last() += QChar(0x2026);
    lines.last() = fontMetrics().elidedText(lines.last(), Qt::ElideRight, lineWidth);
    return lines;
}

int StatusLabel::heightAt(int width) const
{
    const int lines = qMax<qsizetype>(1, shownLines(width).size());
    const QMargins m = contentsMargins();
    return lines * fontMetrics().lineSpacing() + m.top() + m.bottom() + 2 * margin();
}

QSize StatusLabel::sizeHint() const
{
    // Wide enough for a short status; a longer one wraps rather than widening the window.
    return {fontMetrics().horizontalAdvance(QStringLiteral("Command sent")), heightAt(width())};
}

QSize StatusLabel::minimumSizeHint() const
{
    return {0, heightAt(width())};
}

void StatusLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        fitHeight();
}

void StatusLabel::fitHeight()
{
    const int needed = heightAt(width());
    if (needed != minimumHeight())
        setMinimumHeight(needed);
}

void StatusLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int lineHeight = fontMetrics().lineSpacing();
    int top = area.top();
    for (const QString &line : shownLines(width())) {
        style()->drawItemText(&painter, QRect(area.left(), top, area.width(), lineHeight),
                              Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), line, foregroundRole());
        top += lineHeight;
    }
}
