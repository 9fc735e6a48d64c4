#pragma once

// The tool's name as its window, its dialogs and its message boxes show it.
inline constexpr const char *ApplicationTitle = "Orvane motor control software";
