// orvane-win-probe: what a test script under Wine cannot do from Linux, done from inside.
//   controls TITLE            each control of the window titled TITLE, one a line:
//                             ID CLASS VISIBLE ENABLED FOCUSED CHECKED X Y WIDTH HEIGHT TEXT
//                             (screen pixels; the text's line breaks as |); waits up to 20 s
//                             for the window
//   window TITLE              the window's frame on the screen: X Y WIDTH HEIGHT
//   clip TEXT                 puts TEXT (UTF-8) on the clipboard
//   settext TITLE ID TEXT     WM_SETTEXT to a control, as another program may send it
//   dropped TITLE ID          1 when the combo box's list is dropped down, else 0
// Exits 1 when the window is not there.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::wstring Wide(const char *utf8)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), size);
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

std::string Utf8(const std::wstring &wide)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(strlen(utf8.c_str()));
    return utf8;
}

HWND Find(const char *title)
{
    for (int i = 0; i < 400; ++i) {
        if (HWND w = FindWindowW(nullptr, Wide(title).c_str()))
            return w;
        Sleep(50);
    }
    std::fprintf(stderr, "orvane-win-probe: no window titled \"%s\"\n", title);
    std::exit(1);
}

// The text of another program's control, as WM_GETTEXT carries it across.
std::wstring TextOf(HWND w)
{
    wchar_t text[4096] = L"";
    SendMessageTimeoutW(w, WM_GETTEXT, 4096, LPARAM(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    std::wstring shown = text;
    for (size_t at; (at = shown.find(L"\r\n")) != std::wstring::npos;)
        shown.replace(at, 2, L"|");
    return shown;
}

int Controls(HWND window)
{
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui);
    EnumChildWindows(
        window,
        [](HWND w, LPARAM focus) -> BOOL {
            wchar_t cls[64] = L"";
            GetClassNameW(w, cls, 64);
            RECT r;
            GetWindowRect(w, &r);
            const bool checked = SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED && !wcscmp(cls, L"Button");
            std::printf("%d %s %d %d %d %d %ld %ld %ld %ld %s\n", GetDlgCtrlID(w), Utf8(cls).c_str(),
                        IsWindowVisible(w) ? 1 : 0, IsWindowEnabled(w) ? 1 : 0, HWND(focus) == w ? 1 : 0,
                        checked ? 1 : 0, r.left, r.top, r.right - r.left, r.bottom - r.top, Utf8(TextOf(w)).c_str());
            return TRUE;
        },
        LPARAM(gui.hwndFocus));
    return 0;
}

int Clip(const char *utf8)
{
    const std::wstring text = Wide(utf8);
    if (!OpenClipboard(nullptr))
        return 1;
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(data);
    const bool set = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
    CloseClipboard();
    return set ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "controls" && argc == 3)
        return Controls(Find(argv[2]));
    if (command == "window" && argc == 3) {
        RECT r;
        GetWindowRect(Find(argv[2]), &r);
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        return 0;
    }
    if (command == "clip" && argc == 3)
        return Clip(argv[2]);
    if (command == "settext" && argc == 5) {
        HWND control = GetDlgItem(Find(argv[2]), std::atoi(argv[3]));
        const std::wstring text = Wide(argv[4]);
        return SendMessageW(control, WM_SETTEXT, 0, LPARAM(text.c_str())) ? 0 : 2;
    }
    if (command == "dropped" && argc == 4) {
        HWND combo = GetDlgItem(Find(argv[2]), std::atoi(argv[3]));
        DWORD_PTR dropped = 0;
        if (!SendMessageTimeoutW(combo, CB_GETDROPPEDSTATE, 0, 0, SMTO_ABORTIFHUNG, 2000, &dropped))
            return 1;
        std::printf("%d\n", dropped ? 1 : 0);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: orvane-win-probe controls|window TITLE | clip TEXT | settext TITLE ID TEXT | dropped TITLE ID\n");
    return 2;
}
