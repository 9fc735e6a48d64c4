#pragma once

#include <QProxyStyle>

// Fusion draws a group box's frame by stretching a PNG over the whole box. Loading that PNG
// loads the gif, ico and jpeg image plugins, and blending it over the box starts two threads
// in Qt's drawing pool, which then idle for half a minute: both at every start, for one faint
// outline (about 5 ms of CPU and 0.45 MiB at start). This style draws the same pixels with
// opaque fills of the PNG's colours mixed over the palette's window colour, as Fusion's
// flat backgrounds are; everything else is Fusion's.
class GroupFrameStyle : public QProxyStyle
{
public:
    GroupFrameStyle(); // over a fresh Fusion

    // Installs the style when the application runs with Fusion; any other style is kept.
    static void InstallOverFusion();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
};
