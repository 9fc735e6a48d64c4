// orvane.exe: the window over this system's port (the Win32 device, the registry store,
// the system's port list).
#include "ComMainForm.h"
#include "RunWindow.h"
#include "SystemPortList.h"
#include "WindowsComPort.h"

#include <atomic>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // Bytes that arrive, or a device that goes, are told on the device's own thread: the
    // window is asked to read them on its thread. Made before the port, so it outlasts the
    // device's thread.
    std::atomic<HWND> window{nullptr};
    WindowsComPort port;
    port.Device().SetArrivalHandler([&window] {
        if (const HWND w = window.load())
            PostMessageW(w, TfrmMain::PortArrivalMessage, 0, 0);
    });
    return RunWindow(instance, port, SystemPortList, [&window](HWND made) { window.store(made); });
}
