/*
 * Shows modal boxes over the owner: each call blocks until the user closes the box.
 */
#include "ErrorBox.h"

#include "ApplicationTitle.h"
#include "WideText.h"

namespace ErrorBox {

void ShowError(HWND owner, const std::wstring &text)
{
    // The converted title is a temporary that lives until MessageBoxW returns.
    MessageBoxW(owner, text.c_str(), WideText::FromUtf8(ApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
}

void ShowInformation(HWND owner, const std::wstring &text)
{
    MessageBoxW(owner, text.c_str(), WideText::FromUtf8(ApplicationTitle).c_str(), MB_OK | MB_ICONINFORMATION);
}

} // namespace ErrorBox
