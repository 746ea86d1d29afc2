#pragma once
// Dialogs: templates written in code, modal and modeless dialogs, the
// dialog manager's keyboard handling and the calls that reach controls by id.
//
// Template coordinates are dialog units: a horizontal unit is a quarter of
// the dialog font's average character width (the width of the 52 letters
// A-Z a-z divided by 52, rounded), a vertical unit an eighth of its height.
// The shell dialog font ("MS Shell Dlg" or "MS Shell Dlg 2") at 8 points
// has base units of exactly 6 x 13, whatever face draws it, so that artwork
// made for those pixel positions lines up. Pixels are units x base / 4 (or
// / 8), rounded to the nearest, halves away from zero.
// Controls are created in template order (which is also the tab order),
// each gets the dialog's font, and combo and list boxes get the template's
// preset strings, all before WM_INITDIALOG. Enter sends WM_COMMAND with the
// default button's id (IDOK unless DM_SETDEFID says otherwise) and Esc with
// IDCANCEL.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/ui_handles.h"
#include "platform/ui/window_messages.h"

namespace vexmira::ui {

struct DialogItemTemplate {
  std::string className;  // "Button", "ComboBox", "Static", "Edit", "ListBox", "msctls_trackbar32", "HtmlView", ...
  std::string text;
  WORD textResource = 0;  // when not 0 the text is this resource id (a static's bitmap)
  WORD id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  std::vector<std::string> presetStrings;  // added to combo and list boxes in order
  std::vector<std::uint8_t> creationData;  // kept for controls that read their own state
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  std::string title;
  std::string className;  // empty: the dialog class
  std::string fontName;   // with DS_SETFONT
  WORD pointSize = 8;
  WORD weight = 400;
  bool italic = false;
  std::vector<DialogItemTemplate> items;
};

// Dialog templates of the program's resources, by id.
void RegisterDialogResource(WORD id, DialogTemplate dialogTemplate);
const DialogTemplate* FindDialogResource(WORD id);

// Base units (average character width and height) of a font.
SIZE DialogBaseUnitsOf(HFONT font);

// Runs a modal loop for `dialog` until EndDialog is called for it (or the
// window goes, or WM_QUIT comes, which is posted again). Each message first
// goes to `preTranslate` (may be empty), which returns true when it handled
// it; then the dialog manager's keyboard handling; then dispatching.
void RunModalLoop(HWND dialog, const std::function<bool(MSG&)>& preTranslate);
// True once EndDialog was called for the dialog; its result.
bool DialogEnded(HWND dialog, INT_PTR* result);

// The hook the application framework uses to attach its window objects
// before the first message of each window created on this thread. Returns
// the previous hook.
using CreationHook = void (*)(HWND window, void* context);
struct CreationHookSlot {
  CreationHook hook = nullptr;
  void* context = nullptr;
};
CreationHookSlot SetCreationHook(CreationHookSlot hook);

}  // namespace vexmira::ui

// A modeless dialog. Null when the template cannot be built: a control whose
// class is unknown, or that refuses to be created, fails the whole dialog
// (the control's id and class go to standard error).
HWND CreateDialogIndirectParamA(HINSTANCE instance, const vexmira::ui::DialogTemplate* dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM param);
// A modal dialog: the owner is disabled while it runs. Returns EndDialog's
// result, or -1 when the dialog could not be made.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const vexmira::ui::DialogTemplate* dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM param);
// By resource id (RegisterDialogResource).
HWND CreateDialogParamA(HINSTANCE instance, const char* name, HWND owner, DLGPROC procedure, LPARAM param);
INT_PTR DialogBoxParamA(HINSTANCE instance, const char* name, HWND owner, DLGPROC procedure, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessageA(HWND dialog, MSG* message);
inline BOOL IsDialogMessage(HWND d, MSG* m) { return IsDialogMessageA(d, m); }

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The next (or previous) control of `control`'s group, wrapping round: a
// group runs from a control with WS_GROUP up to the next one. Hidden and
// disabled controls are skipped. Null when the dialog has no such control.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// Converts a rectangle from dialog units to pixels with the dialog's font.
BOOL MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits();
