#include "SendPresses.h"

namespace {

// A message's time (milliseconds since start, 32 bits, wrapping every 49.7 days) on the
// 64-bit clock, so a span across a wrap still compares.
uint64_t MessageTime64(DWORD time)
{
    const ULONGLONG now = GetTickCount64();
    return now - DWORD(DWORD(now) - time);
}

} // namespace

bool SendPresses::pressesSend(const MSG &msg) const
{
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Enter presses the default button from any control; Space presses the focused one.
        if (msg.wParam == VK_RETURN)
            return msg.hwnd == m_window || IsChild(m_window, msg.hwnd);
        return msg.wParam == VK_SPACE && msg.hwnd == m_send;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return msg.hwnd == m_send;
    default:
        return false;
    }
}

bool SendPresses::Drops(const MSG &msg)
{
    return pressesSend(msg) && !m_presses.Admit(MessageTime64(msg.time));
}

void SendPresses::RunBlocking(const std::function<void()> &action)
{
    const BlockedPresses::Action started = m_presses.Starting();
    const ULONGLONG from = GetTickCount64();
    struct Ended {
        BlockedPresses &presses;
        BlockedPresses::Action action;
        ULONGLONG from;
        ~Ended() { presses.Ended(action, GetTickCount64() - from); }
    } ended{m_presses, started, from};
    action();
}
