#include "GroupFrameStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QStyleOption>

#include <array>

namespace {

// Fusion's frame image: a faint grey outline, a darker ring inside it, and a fill that
// darkens the box by 3 levels in 255.
const QColor Outline(0x75, 0x75, 0x75, 0x32);
const QColor Ring(0, 0, 0, 0x07);
const QColor Fill(0, 0, 0, 0x03);

// Its corners, four pixels square, as (colour, alpha) from the outermost pixel inwards; the
// image turned half round gives the other two.
using Patch = std::array<std::array<QRgb, 4>, 4>;
constexpr Patch TopLeft = {{{0x0d272727, 0x345d5d5d, 0x346c6c6c, 0x32757575},
                            {0x39626262, 0x1f5a5a5a, 0x0a000000, 0x08000000},
                            {0x346c6c6c, 0x09000000, 0x03000000, 0x03000000},
                            {0x32757575, 0x08000000, 0x03000000, 0x03000000}}};
constexpr Patch TopRight = {{{0x0c151515, 0x37666666, 0x346c6c6c, 0x32757575},
                             {0x355b5b5b, 0x1e5e5e5e, 0x0a000000, 0x08000000},
                             {0x346c6c6c, 0x09000000, 0x03000000, 0x03000000},
                             {0x32757575, 0x08000000, 0x03000000, 0x03000000}}};

// Fusion leaves this much room above the frame, and a title's height more when there is one.
constexpr int TopGap = 3;

// The image's translucent colour as it comes out over the window's flat background. Opaque
// fills are copied on this thread; Qt hands translucent blends of many rows to its pool.
QColor over(const QColor &color, const QColor &background)
{
    const int alpha = color.alpha();
    const auto mix = [alpha](int top, int below) { return (top * alpha + below * (255 - alpha) + 127) / 255; };
    return QColor(mix(color.red(), background.red()), mix(color.green(), background.green()),
                  mix(color.blue(), background.blue()));
}

// The four sides of `r`, one pixel wide, without the corner pixels.
void sides(QPainter *painter, const QRect &r, const QColor &color)
{
    painter->fillRect(QRect(r.left() + 1, r.top(), r.width() - 2, 1), color);
    painter->fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 2, 1), color);
    painter->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), color);
    painter->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), color);
}

// `patch` with its outermost pixel at `at`, growing by (dx, dy) inwards.
void corner(QPainter *painter, const Patch &patch, QPoint at, int dx, int dy, const QColor &background)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            painter->fillRect(QRect(at + QPoint(x * dx, y * dy), QSize(1, 1)),
                              over(QColor::fromRgba(patch[y][x]), background));
}

} // namespace

GroupFrameStyle::GroupFrameStyle() : QProxyStyle(QStringLiteral("fusion")) {}

void GroupFrameStyle::InstallOverFusion()
{
    if (QApplication::style()->name() == QLatin1String("fusion"))
        QApplication::setStyle(new GroupFrameStyle);
}

void GroupFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                    const QWidget *widget) const
{
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    const bool titled = !box || box->isCheckable() || !box->title().isEmpty();
    const int top = TopGap + (titled ? qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                            option->fontMetrics.height())
                                     : 0);
    const QRect frame = option->rect.adjusted(1, top + 1, 0, 0); // the image's first row and column are clear
    if (frame.width() < 8 || frame.height() < 8)
        return;
    const QColor background = option->palette.color(QPalette::Window);
    sides(painter, frame, over(Outline, background));
    const QRect ring = frame.adjusted(1, 1, -1, -1);
    sides(painter, ring, over(Ring, background));
    painter->fillRect(ring.adjusted(1, 1, -1, -1), over(Fill, background));
    corner(painter, TopLeft, frame.topLeft(), 1, 1, background);
    corner(painter, TopRight, frame.topRight(), -1, 1, background);
    corner(painter, TopRight, frame.bottomLeft(), 1, -1, background);
    corner(painter, TopLeft, frame.bottomRight(), -1, -1, background);
}
