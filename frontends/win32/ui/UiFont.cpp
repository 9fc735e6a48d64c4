/*
 * Creates the message font for one DPI and keeps it selected in a memory device context, so that
 * texts can be measured without a window. The static helpers prefer the per-DPI system calls and
 * fall back to system DPI values where these are absent.
 */
#include "UiFont.h"

namespace {

// The per-DPI calls exist from Windows 10 (1607) on; the manifest also names Windows 7 and
// 8, where the system DPI is all there is. They are looked up, so the exe starts on both.
template <typename F>
F UserCall(const char *name)
{
    static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(user32, name)));
}

UINT SystemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // Never zero, since callers divide by it.
    return dpi > 0 ? UINT(dpi) : 96;
}

LOGFONTW MessageFontAt(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    using ForDpi = BOOL(WINAPI *)(UINT, UINT, PVOID, UINT, UINT);
    if (const auto forDpi = UserCall<ForDpi>("SystemParametersInfoForDpi");
        forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return metrics.lfMessageFont;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // Given at the system's DPI: scaled to the window's.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, int(dpi), int(SystemDpi()));
    return metrics.lfMessageFont;
}

} // namespace

UiFont::UiFont(UINT dpi) : m_dpi(dpi ? dpi : 96)
{
    const LOGFONTW logical = MessageFontAt(m_dpi);
    m_font = CreateFontIndirectW(&logical);
    m_dc = CreateCompatibleDC(nullptr);
    // The previous object is kept because the destructor must select it back.
    m_oldFont = SelectObject(m_dc, m_font);
    GetTextMetricsW(m_dc, &m_metrics);
}

UiFont::~UiFont()
{
    // A font still selected into a device context cannot be deleted, so it is taken out first.
    SelectObject(m_dc, m_oldFont);
    DeleteDC(m_dc);
    DeleteObject(m_font);
}

int UiFont::TextWidth(std::wstring_view text) const
{
    SIZE size{};
    GetTextExtentPoint32W(m_dc, text.data(), int(text.size()), &size);
    return size.cx;
}

UINT UiFont::DpiOf(HWND window)
{
    using ForWindow = UINT(WINAPI *)(HWND);
    // A result of 0 means the window gave no DPI, and the system's is used instead.
    if (const auto forWindow = UserCall<ForWindow>("GetDpiForWindow"))
        if (const UINT dpi = forWindow(window))
            return dpi;
    return SystemDpi();
}

int UiFont::MetricAt(int index, UINT dpi)
{
    using ForDpi = int(WINAPI *)(int, UINT);
    if (const auto forDpi = UserCall<ForDpi>("GetSystemMetricsForDpi"))
        return forDpi(index, dpi);
    // A metric of 17 at a system DPI of 96 becomes 21 at 120.
    return MulDiv(GetSystemMetrics(index), int(dpi), int(SystemDpi()));
}

RECT UiFont::FrameFor(RECT client, DWORD style, DWORD exStyle, UINT dpi)
{
    using ForDpi = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);
    if (const auto forDpi = UserCall<ForDpi>("AdjustWindowRectExForDpi"); forDpi && forDpi(&client, style, FALSE, exStyle, dpi))
        return client;
    // This fallback takes no DPI, so the borders are the system's own.
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
    return client;
}
