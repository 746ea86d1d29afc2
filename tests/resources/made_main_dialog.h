#pragma once
// The main window's dialog made from its template on a headless screen, with
// a dialog procedure that does nothing, so tests can measure its controls.
// The banner's own class lives in the shell layer; a plain stand-in takes its
// name when no one has registered it.

#include "platform/ui/window_functions.h"

// The dialog, or null when it cannot be made; the caller destroys it.
HWND MakeMainDialog();

// A control's rectangle in the dialog's client coordinates.
RECT ControlRectangle(HWND dialog, int id);
