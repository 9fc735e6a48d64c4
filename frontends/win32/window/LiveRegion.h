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
    explicit LiveRegion(HWND label);
    ~LiveRegion();
    LiveRegion(const LiveRegion &) = delete;
    LiveRegion &operator=(const LiveRegion &) = delete;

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
};
