// Keeps Wine's desktop process running while bench/wine starts programs one after another:
// it ends about a second after the last program that uses the desktop, and the next window
// would first wait for it to start again. A hidden window and its message loop, until killed;
// a console exe, so its line reaches the script.
#include <windows.h>

#include <cstdio>

int main()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Made only once the desktop is up: the line says the desktop is ready.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    std::printf(window ? "ready\n" : "no window\n");
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
