// The floor for start on Windows: a bare Win32 window with the standard controls the tool's
// window has (buttons, an address EDIT, a radio group in a group box, an editable combo box,
// a status bar), laid out once from the system's message font, and no logic at all.
#include <windows.h>
#include <commctrl.h>

namespace {

const wchar_t *const ClassName = L"OrvaneFloorWindow";
const wchar_t *const CommandNames[] = {L"Parameter", L"Initialize motor", L"Position in microsteps",
                                       L"Acceleration ratio", L"LED brightness", L"Main LED On/Off"};

HFONT MessageFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

HWND Control(HWND parent, const wchar_t *cls, const wchar_t *text, DWORD style, int x, int y, int w, int h,
             HFONT font)
{
    HWND control = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, WPARAM(font), FALSE);
    return control;
}

// Rows of the height a control needs for the font's text, as a dialog would lay them out.
void Build(HWND window, HFONT font)
{
    HDC dc = GetDC(window);
    SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    ReleaseDC(window, dc);
    const int line = tm.tmHeight + tm.tmExternalLeading;
    const int row = line + line / 2;
    const int gap = line / 2;
    const int width = 24 * tm.tmAveCharWidth;

    int y = gap;
    Control(window, WC_BUTTONW, L"Port Settings", WS_TABSTOP | BS_PUSHBUTTON, gap, y, width, row, font);
    Control(window, WC_BUTTONW, L"Open", WS_TABSTOP | BS_PUSHBUTTON, 2 * gap + width, y, width, row, font);
    y += row + gap;
    Control(window, WC_STATICW, L"Node Address", SS_LEFT, gap, y, width, line, font);
    y += line;
    Control(window, WC_EDITW, L"", WS_TABSTOP | WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL, gap, y, width, row, font);
    y += row + gap;
    const int groupTop = y;
    y += line + gap / 2;
    DWORD first = WS_GROUP | WS_TABSTOP;
    for (const wchar_t *name : CommandNames) {
        Control(window, WC_BUTTONW, name, first | BS_AUTORADIOBUTTON, 2 * gap, y, 2 * width - 2 * gap, line, font);
        first = 0;
        y += line + gap / 4;
    }
    Control(window, WC_BUTTONW, L"Command", BS_GROUPBOX, gap, groupTop, 2 * width + gap, y + gap - groupTop, font);
    y += 2 * gap;
    Control(window, WC_STATICW, L"Value", SS_LEFT, gap, y, width, line, font);
    y += line;
    Control(window, WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, gap, y, width,
            8 * row, font);
    Control(window, WC_BUTTONW, L"Send", WS_TABSTOP | BS_DEFPUSHBUTTON, 2 * gap + width, y, width, row, font);
    y += row + gap;
    HWND status = Control(window, STATUSCLASSNAMEW, L"Ready", 0, 0, 0, 0, 0, font);

    RECT statusRect;
    GetWindowRect(status, &statusRect);
    RECT frame{0, 0, 3 * gap + 2 * width, y + (statusRect.bottom - statusRect.top)};
    AdjustWindowRectEx(&frame, GetWindowLongW(window, GWL_STYLE), FALSE, GetWindowLongW(window, GWL_EXSTYLE));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: // the status bar keeps to the bottom edge only when told the size
        SendMessageW(FindWindowExW(window, nullptr, STATUSCLASSNAMEW, nullptr), WM_SIZE, 0, 0);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = WindowProc;
    cls.hInstance = instance;
    cls.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    cls.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    cls.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    cls.lpszClassName = ClassName;
    RegisterClassExW(&cls);

    HWND window = CreateWindowExW(0, ClassName, L"Orvane motor control software", WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, nullptr, nullptr, instance, nullptr);
    HFONT font = MessageFont();
    Build(window, font);
    ShowWindow(window, show);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DeleteObject(font);
    return int(message.wParam);
}
