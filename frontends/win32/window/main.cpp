// orvane.exe: the window over this system's port (the Win32 device, the registry store,
// the system's port list) and its watch for a lost adapter's return.
#include "ComMainForm.h"
#include "RunWindow.h"
#include "SystemPortList.h"
#include "WindowsComPort.h"
#include "WindowsDeviceWatch.h"

#include <atomic>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // Bytes that arrive, or a device that goes, are told on the device's own thread: the
    // window is asked to read them on its thread. Made before the port, so it outlasts the
    // device's thread.
    std::atomic<HWND> window{nullptr};
    WindowsDeviceWatch devices; // on this thread, the window's: its news comes by its messages
    WindowsComPort port;
    port.Device().SetArrivalHandler([&window] {
        if (const HWND w = window.load())
            PostMessageW(w, TfrmMain::PortArrivalMessage, 0, 0);
    });
    return RunWindow(instance, port, SystemPortList, [&window](HWND made) { window.store(made); }, &devices);
}
