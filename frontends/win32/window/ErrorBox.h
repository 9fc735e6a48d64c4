#pragma once

#include <windows.h>

#include <string>

// What the window does with an error it does not expect: an error box titled with the
// application's title, its message whole, with a full stop added when the message's last
// character sorts after the full stop.
namespace ErrorBox {

std::wstring Text(const std::wstring &message);

// Shows the exception being handled; call only inside a catch block.
void ShowDefault(HWND owner);

// The box for a failed load before the setup dialog.
void ShowInformation(HWND owner, const std::wstring &text);

} // namespace ErrorBox
