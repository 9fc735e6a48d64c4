// A window with one text field, for checking the path of a key under Wine on Xvfb: it prints
// where its field is on the screen (for a screenshot of it), the DPI and the screen's size,
// takes keys, and when Escape closes it prints what the field holds.
#include <windows.h>

#include <cstdio>

namespace {

HWND Field = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW cls{};
    cls.lpfnWndProc = WindowProc;
    cls.hInstance = instance;
    cls.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    cls.lpszClassName = L"OrvaneKeyWindow";
    RegisterClassW(&cls);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    const int line = metrics.lfMessageFont.lfHeight < 0 ? -metrics.lfMessageFont.lfHeight : 16;

    HWND window = CreateWindowExW(0, cls.lpszClassName, L"Wine kit key check", WS_OVERLAPPEDWINDOW, 40, 40,
                                  40 * line, 6 * line, nullptr, nullptr, instance, nullptr);
    Field = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, line, line,
                            36 * line, 2 * line, window, nullptr, instance, nullptr);
    SendMessageW(Field, WM_SETFONT, WPARAM(font), FALSE);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetFocus(Field);

    RECT inside;
    GetClientRect(Field, &inside);
    POINT origin{0, 0};
    ClientToScreen(Field, &origin);
    HDC screen = GetDC(nullptr);
    std::printf("field %ld %ld %ld %ld dpi %d screen %d %d\n", origin.x, origin.y, inside.right, inside.bottom,
                GetDeviceCaps(screen, LOGPIXELSY), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    std::fflush(stdout);
    ReleaseDC(nullptr, screen);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            char text[256] = "";
            GetWindowTextA(Field, text, sizeof text);
            std::printf("text %s\n", text);
            std::fflush(stdout);
            DestroyWindow(window);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(font);
    return 0;
}
