/*
 * Stacks the window's rows downward with one running y, then sets the status and the hint upward
 * from the bottom, so spare height falls between the value row and the hint. The width is settled
 * first, because the hint and status heights depend on it. The minimum size comes out of the same
 * pass as the rectangles.
 */
#include "MainLayout.h"

#include "UiFont.h"

#include <algorithm>

namespace {

RECT At(int x, int y, int width, int height)
{
    return {x, y, x + width, y + height};
}

int MinimumWidth(const UiFont &f, const MainLayout::Needs &n)
{
    const int margin = f.Design(32);
    // The widest row decides. This one has a button at each margin, so it needs both of them and a
    // gap between.
    const int top = margin + n.portSettings.cx + f.Design(8) + n.startStop.cx + margin;
    const int group = margin + n.commandGroup.cx + margin;
    const int row = margin + n.valuesMinWidth + f.Design(21) + n.send.cx + margin;
    const int address = margin + int(std::max(n.address.cx, n.addressLabel.cx)) + margin;
    return std::max({top, group, row, address, margin + int(n.valueLabel.cx) + margin});
}

} // namespace

MainLayout MainLayout::For(const UiFont &f, const Needs &n, SIZE client)
{
    MainLayout l;
    const int margin = f.Design(32);
    // A client narrower than the widest row is laid out at the minimum width, so controls run past
    // its edge instead of overlapping.
    const int width = std::max<int>(client.cx, MinimumWidth(f, n));

    const int topHeight = std::max<int>(f.Design(49), n.portSettings.cy + 2 * f.Design(8));
    l.topPanel = At(0, 0, width, topHeight);
    l.portSettings = At(margin, (topHeight - n.portSettings.cy) / 2, n.portSettings.cx, n.portSettings.cy);
    l.startStop = At(width - margin - n.startStop.cx, (topHeight - n.startStop.cy) / 2, n.startStop.cx, n.startStop.cy);

    int y = topHeight + f.Design(24);
    l.addressLabel = At(margin, y, n.addressLabel.cx, n.addressLabel.cy);
    y += n.addressLabel.cy;
    l.address = At(margin, y, n.address.cx, n.address.cy);
    y += n.address.cy + f.Design(16);

    l.commandGroup = At(margin, y, width - 2 * margin, n.commandGroup.cy);
    // The items share the group's height under its caption, each centred in its share.
    const int itemsTop = y + f.LineHeight() + f.Pixels96(4);
    // Whole pixels only: 125 pixels to share give a pitch of 125 / 6 = 20, and the 5 left over
    // stay below the last item.
    const int pitch = (l.commandGroup.bottom - f.Pixels96(6) - itemsTop) / int(l.commandItems.size());
    for (size_t i = 0; i < l.commandItems.size(); ++i)
        l.commandItems[i] = At(margin + f.Pixels96(10), itemsTop + int(i) * pitch + (pitch - n.commandItemHeight) / 2,
                               width - 2 * margin - 2 * f.Pixels96(10), n.commandItemHeight);
    y = l.commandGroup.bottom + f.Design(15);

    l.valueLabel = At(margin, y, n.valueLabel.cx, n.valueLabel.cy);
    y += n.valueLabel.cy;
    l.send = At(width - margin - n.send.cx, y, n.send.cx, n.send.cy);
    // At takes a width, so margin is subtracted here; the right edge lands exactly one gap left of
    // Send.
    l.values = At(margin, y, l.send.left - f.Design(21) - margin, n.valuesHeight);
    l.valuesWindow = At(margin, y, l.values.right - margin, n.address.cy + 9 * f.LineHeight());
    y += std::max(n.valuesHeight, int(n.send.cy)) + f.Design(16);

    const int inset = f.Pixels96(4);
    const int hintHeight = n.hintHeight(width - 2 * inset);
    const int statusHeight = n.statusHeight(width);
    // The height holds for this width only, as a narrower window may wrap the hint and status over
    // more lines.
    l.minimum = {MinimumWidth(f, n), y + hintHeight + statusHeight};
    const int height = std::max<int>(client.cy, l.minimum.cy);

    l.status = At(0, height - statusHeight, width, statusHeight);
    l.hint = hintHeight > 0 ? At(inset, l.status.top - hintHeight, width - 2 * inset, hintHeight) : RECT{};
    l.lowerPanel = At(0, topHeight, width, l.status.top - hintHeight - topHeight);
    return l;
}
