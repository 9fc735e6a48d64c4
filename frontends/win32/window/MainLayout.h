#pragma once

#include <windows.h>

#include <array>
#include <functional>

class UiFont;

// Where the main window's controls go: the drawn arrangement (designed at 120 pixels per
// inch, scaled to the window's DPI), each control at least as large as its text needs in the
// desktop's font. Extra width goes to the command group and the value box, extra height
// under the value row; the port hint and the status wrap to the width and take what height
// they need.
struct MainLayout {
    // What the controls need, measured with the window's font.
    struct Needs {
        SIZE portSettings{}, startStop{}; // the port button at its longest caption
        SIZE addressLabel{}, valueLabel{};
        SIZE address{};
        SIZE commandGroup{}; // the group with its six items
        int commandItemHeight = 0;
        int valuesHeight = 0; // the combo box's field, as the control sets it for the font
        int valuesMinWidth = 0;
        SIZE send{};
        std::function<int(int width)> hintHeight;   // at the hint's own width; 0 without a hint
        std::function<int(int width)> statusHeight; // the status bar's, at the window's width
    };

    RECT topPanel{}, lowerPanel{};
    RECT portSettings{}, startStop{};
    RECT addressLabel{}, address{};
    RECT commandGroup{};
    std::array<RECT, 6> commandItems{};
    RECT valueLabel{}, values{}, send{};
    // The value box's window: a field as high as the address field and nine lines of
    // dropped list under it (the box then gives its field the height the font needs). It
    // needs no height the box gives, so the box is made there before it is asked.
    RECT valuesWindow{};
    RECT hint{}; // empty without a hint
    RECT status{};
    // The smallest client area that holds everything, at the width laid out.
    SIZE minimum{};

    // Laid out in a client area of this size, or the minimum where it is smaller.
    static MainLayout For(const UiFont &font, const Needs &needs, SIZE client);
};
