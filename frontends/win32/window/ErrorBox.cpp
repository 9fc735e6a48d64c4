#include "ErrorBox.h"

#include "ApplicationTitle.h"
#include "EOrvane.h"
#include "WideText.h"

#include <exception>

namespace ErrorBox {

std::wstring Text(const std::wstring &message)
{
    if (!message.empty() && message.back() > L'.')
        return message + L'.';
    return message;
}

void ShowDefault(HWND owner)
{
    std::wstring message;
    try {
        throw;
    } catch (const EOrvane &e) {
        message = WideText::FromUtf8(e.message());
    } catch (const std::exception &e) {
        message = WideText::FromUtf8(e.what());
    } catch (...) {
        message = L"Unknown error";
    }
    MessageBoxW(owner, Text(message).c_str(), ApplicationTitle, MB_OK | MB_ICONERROR);
}

void ShowInformation(HWND owner, const std::wstring &text)
{
    MessageBoxW(owner, text.c_str(), ApplicationTitle, MB_OK | MB_ICONINFORMATION);
}

} // namespace ErrorBox
