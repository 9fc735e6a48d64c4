#pragma once

#include <windows.h>

#include <string>

// A static control that screen readers (Narrator, through UI Automation) speak whenever its
// text changes, without the focus moving: a live region. Its accessible name may be given
// apart from the text shown, so a reader hears the whole status and its hint even when the
// screen shows them in two places or cut.
class LiveRegion
{
public:
    // Not yet heard: Connect makes it a live region once the window is shown.
    explicit LiveRegion(HWND label);
    ~LiveRegion();
    LiveRegion(const LiveRegion &) = delete;
    LiveRegion &operator=(const LiveRegion &) = delete;

    // Marks the control a live region with the screen readers' services (COM's, started on
    // this thread for as long as the region lives); once, later calls do nothing. Without
    // COM or the services, only the change is told.
    void Connect();

    // Makes the name heard: set it, then tell the readers the region changed. Said even when
    // it is the same as before (a second "Command sent" is news too).
    void Announce(const std::wstring &name);

    // What marking the control as a live region returned: S_OK on Windows; Wine's
    // accessibility services answer E_NOTIMPL, so nothing is heard there.
    HRESULT LiveSettingResult() const { return m_liveSetting; }

private:
    HWND m_label;
    struct IAccPropServices *m_services = nullptr;
    HRESULT m_liveSetting = E_FAIL;
    std::wstring m_name; // the last announced, given to the services when they come
    bool m_connected = false;
    bool m_apartment = false; // Connect started COM on this thread, to end with the region
};
