#pragma once

#include <windows.h>

// A push button that acts on a click (or its accessible default action) without taking the
// keyboard focus, as a toolbar's buttons do: the field being typed in keeps it, so Enter
// after a click on Open still sends from there.
namespace SpeedButton {

void Attach(HWND button);

} // namespace SpeedButton
