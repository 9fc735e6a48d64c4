/*
 * Subclasses a button and handles the mouse in its place, so a click reaches the parent as
 * BN_CLICKED while the focus stays put. Capture marks a press in progress: button down takes it,
 * moves check it, and release gives it up.
 */
#include "SpeedButton.h"

#include <commctrl.h>

namespace SpeedButton {

namespace {

constexpr UINT_PTR SubclassId = 0x5342;

bool Inside(HWND button, LPARAM at)
{
    RECT area;
    GetClientRect(button, &area);
    // Signed, because captured moves also come from left of or above the button: 0xFFFF must read
    // as -1, not 65535.
    const POINT point{short(LOWORD(at)), short(HIWORD(at))};
    return PtInRect(&area, point);
}

LRESULT CALLBACK Proc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The button's own handling would take the focus first: pressed here instead.
        SetCapture(button);
        SendMessageW(button, BM_SETSTATE, TRUE, 0);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == button)
            SendMessageW(button, BM_SETSTATE, Inside(button, lParam), 0);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == button) {
            // Read before the state is cleared; ReleaseCapture also sends WM_CAPTURECHANGED, which
            // clears it again.
            const bool clicked = (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
            SendMessageW(button, BM_SETSTATE, FALSE, 0);
            ReleaseCapture();
            if (clicked && Inside(button, lParam))
                SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                             LPARAM(button));
        }
        return 0;
    case WM_CAPTURECHANGED:
        SendMessageW(button, BM_SETSTATE, FALSE, 0);
        break;
    case WM_NCDESTROY:
        // The subclass has to come off before the window is gone.
        RemoveWindowSubclass(button, Proc, SubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

} // namespace

void Attach(HWND button)
{
    SetWindowSubclass(button, Proc, SubclassId, 0);
}

} // namespace SpeedButton
