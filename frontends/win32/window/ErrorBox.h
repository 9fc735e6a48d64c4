#pragma once

#include <windows.h>

#include <string>

// The window's message boxes, titled with the application's title: the default error box
// (the text as the core's DefaultError words it) and the information box.
namespace ErrorBox {

void ShowError(HWND owner, const std::wstring &text);
void ShowInformation(HWND owner, const std::wstring &text);

} // namespace ErrorBox
