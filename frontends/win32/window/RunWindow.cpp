/*
 * Runs the main window's life on the calling thread, from registering the control classes to the
 * exit code carried by WM_QUIT.
 */
#include "RunWindow.h"

#include "ComMainForm.h"

#include <commctrl.h>

int RunWindow(HINSTANCE instance, TComPort &port, PortLister listPorts, const std::function<void(HWND)> &made,
              DeviceWatch *devices)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    int code = 0;
    {
        TfrmMain form(instance, port, std::move(listPorts), devices);
        // Declared after the form, so it is destroyed first: made hears nullptr while the form
        // still exists, even when an exception leaves the block.
        struct Told {
            const std::function<void(HWND)> &made;
            ~Told()
            {
                if (made)
                    made(nullptr);
            }
        } told{made};
        if (made)
            made(form.Handle());
        ShowWindow(form.Handle(), SW_SHOWNORMAL);
        MSG msg;
        // Zero is WM_QUIT and -1 an error; both end the loop.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (form.PreTranslate(msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        code = int(msg.wParam);
    }
    return code;
}
