#pragma once

#include <windows.h>

#include <string_view>

// The desktop's message font at a window's DPI, and what the layout measures with it. The
// sizes come from the font Windows really chose (under Wine Tahoma or Segoe UI may fall
// back to another face), never from constants.
class UiFont
{
public:
    explicit UiFont(UINT dpi);
    ~UiFont();
    UiFont(const UiFont &) = delete;
    UiFont &operator=(const UiFont &) = delete;

    HFONT Handle() const { return m_font; }
    UINT Dpi() const { return m_dpi; }

    // A length drawn at 120 pixels per inch (the window's design), at this DPI.
    int Design(int pixels) const { return MulDiv(pixels, int(m_dpi), 120); }
    // A length of the system's own at 96 pixels per inch (borders, check boxes), at this DPI.
    int Pixels96(int pixels) const { return MulDiv(pixels, int(m_dpi), 96); }

    int LineHeight() const { return m_metrics.tmHeight + m_metrics.tmExternalLeading; }
    int TextHeight() const { return m_metrics.tmHeight; }
    int AverageCharWidth() const { return m_metrics.tmAveCharWidth; }
    int TextWidth(std::wstring_view text) const;

    // The DPI a window is drawn at (its monitor's, for a per-monitor aware program).
    static UINT DpiOf(HWND window);
    // A system metric at a DPI, where Windows can say it (Windows 10 and later).
    static int MetricAt(int index, UINT dpi);
    // The frame around a client area of this size, at a DPI.
    static RECT FrameFor(RECT client, DWORD style, DWORD exStyle, UINT dpi);

private:
    UINT m_dpi;
    HFONT m_font = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    TEXTMETRICW m_metrics{};
};
