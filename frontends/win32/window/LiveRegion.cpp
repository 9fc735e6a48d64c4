#include "LiveRegion.h"

#include <initguid.h> // the GUIDs below and oleacc's are defined in this file

#include <oleacc.h>

namespace {

// UI Automation's LiveSetting property, as IAccPropServices takes it; mingw-w64 10 lacks it.
DEFINE_GUID(LiveSettingProperty, 0xc12bcd8e, 0x2a8e, 0x4950, 0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb);
constexpr LONG Polite = 1; // LiveSetting: spoken after what the reader is saying

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
constexpr DWORD EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;
#endif

} // namespace

LiveRegion::LiveRegion(HWND label) : m_label(label)
{
    // COM is started by the program; without it there is no reader to tell.
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void **>(&m_services))))
        return;
    VARIANT setting;
    VariantInit(&setting);
    setting.vt = VT_I4;
    setting.lVal = Polite;
    m_liveSetting = m_services->SetHwndProp(m_label, DWORD(OBJID_CLIENT), CHILDID_SELF, LiveSettingProperty, setting);
}

LiveRegion::~LiveRegion()
{
    if (m_services) {
        if (IsWindow(m_label)) {
            MSAAPROPID props[] = {LiveSettingProperty, PROPID_ACC_NAME};
            m_services->ClearHwndProps(m_label, DWORD(OBJID_CLIENT), CHILDID_SELF, props, 2);
        }
        m_services->Release();
    }
}

void LiveRegion::Announce(const std::wstring &name)
{
    if (m_services)
        m_services->SetHwndPropStr(m_label, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name.c_str());
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, m_label, OBJID_CLIENT, CHILDID_SELF);
}
