#pragma once

// The tool's name as its window, its dialogs and its error boxes show it.
inline constexpr const char *ApplicationTitle = "Orvane motor control software";
