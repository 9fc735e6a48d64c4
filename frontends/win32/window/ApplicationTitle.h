#pragma once

// The application's title, which is also the main window's caption.
inline constexpr const wchar_t *ApplicationTitle = L"Orvane motor control software";
