/*
 * Declares the window procedure of each built-in class, all with the usual window, message, wParam
 * and lParam parameters. RegisterBuiltInClasses puts them in its class table.
 */
#pragma once
// The window procedures of the built-in classes.

#include "platform/ui/ui_handles.h"

namespace vexmira::ui {

LRESULT DialogClassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PopupMenuProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Serves both list boxes and the drop-down lists of combo boxes.
LRESULT ListBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TooltipProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HtmlViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vexmira::ui
