#include "LiveRegion.h"

#include "LateDll.h"

#include <initguid.h> // the GUIDs below and oleacc's are defined in this file

#include <oleacc.h>

#include <optional>

namespace {

// UI Automation's LiveSetting property, as IAccPropServices takes it; mingw-w64 10 lacks it.
DEFINE_GUID(LiveSettingProperty, 0xc12bcd8e, 0x2a8e, 0x4950, 0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb);
constexpr LONG Polite = 1; // LiveSetting: spoken after what the reader is saying

#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
constexpr DWORD EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;
#endif

// COM, from ole32 loaded when the region is connected: loading it at the program's start
// would delay the window's first paint, which no reader needs it for.
struct Ole {
    decltype(&CoInitializeEx) InitializeEx = nullptr;
    decltype(&CoUninitialize) Uninitialize = nullptr;
    decltype(&CoCreateInstance) CreateInstance = nullptr;

    // Null when the DLL or one of its functions is missing.
    static const Ole *Loaded()
    {
        static const std::optional<Ole> ole = []() -> std::optional<Ole> {
            const LateDll dll(L"ole32.dll");
            Ole o;
            const bool whole = dll.Get(o.InitializeEx, "CoInitializeEx") && dll.Get(o.Uninitialize, "CoUninitialize")
                               && dll.Get(o.CreateInstance, "CoCreateInstance");
            return whole ? std::optional(o) : std::nullopt;
        }();
        return ole ? &*ole : nullptr;
    }
};

} // namespace

LiveRegion::LiveRegion(HWND label) : m_label(label) {}

void LiveRegion::Connect()
{
    if (m_connected)
        return;
    m_connected = true;
    const Ole *ole = Ole::Loaded();
    if (!ole)
        return;
    // The window's thread is a single-threaded apartment, as a window's must be; one already
    // started there (by a test) is joined, and left once more.
    m_apartment = SUCCEEDED(ole->InitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (FAILED(ole->CreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                   reinterpret_cast<void **>(&m_services)))) {
        m_services = nullptr;
        return;
    }
    VARIANT setting{}; // VT_EMPTY, as VariantInit leaves it
    setting.vt = VT_I4;
    setting.lVal = Polite;
    m_liveSetting = m_services->SetHwndProp(m_label, DWORD(OBJID_CLIENT), CHILDID_SELF, LiveSettingProperty, setting);
    if (!m_name.empty()) // what was announced before: a reader asking now hears it
        m_services->SetHwndPropStr(m_label, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, m_name.c_str());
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
    if (m_apartment)
        Ole::Loaded()->Uninitialize();
}

void LiveRegion::Announce(const std::wstring &name)
{
    m_name = name;
    if (m_services)
        m_services->SetHwndPropStr(m_label, DWORD(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME, name.c_str());
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, m_label, OBJID_CLIENT, CHILDID_SELF);
}
