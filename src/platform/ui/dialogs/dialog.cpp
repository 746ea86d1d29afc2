// Dialogs from templates, the dialog class's default behaviour, modal loops
// and the dialog manager's keyboard handling.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/base/last_error.h"
#include "platform/ui/controls/builtin_classes.h"
#include "platform/ui/button_control.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/system_commands.h"

namespace vexmira::ui {

namespace {

// Per-dialog state stored as the window's extension. ownFont keeps a font made from the template
// alive for the dialog's lifetime. font is what WM_GETFONT reports. baseUnits is what
// MapDialogRect scales by. ended and result are set by EndDialog and read by DialogEnded and the
// modal loops. defaultId answers DM_GETDEFID. lastFocus is the child that gets focus back when the
// dialog is activated again.
struct DialogData : WindowExtension {
  UniqueFont ownFont;
  HFONT font = nullptr;
  SIZE baseUnits{6, 13};
  bool ended = false;
  INT_PTR result = 0;
  WORD defaultId = IDOK;
  HWND lastFocus = nullptr;
};

// Yields null both for an unknown handle and for a window whose extension is not DialogData (the
// dynamic_cast fails). Callers treat null as "not a dialog": DialogEnded reports it as ended and
// EndDialog refuses it.
DialogData* DataOf(HWND dialog) {
  Window* w = Any(dialog);
  if (w == nullptr) return nullptr;
  return dynamic_cast<DialogData*>(w->extension.get());
}

// Templates keyed by resource id; the mutex guards the map because registration and lookup may
// come from different threads.
struct Resources {
  std::mutex mutex;
  std::map<WORD, DialogTemplate> templates;
};

Resources& DialogResources() {
  // Templates are static data of the program, like its other resources.
  static Resources resources;
  return resources;
}

// Each thread has its own hook slot, so a hook installed around one thread's window creation never
// fires for windows created on another thread.
CreationHookSlot& HookSlot() {
  thread_local CreationHookSlot slot;
  return slot;
}

// Rounds units * base / divisor to the nearest integer, with halves going away from zero, in
// 64-bit so the product cannot overflow. Example: 10 units at base 6 over 4 gives (60 + 2) / 4 =
// 15. -3 units gives (-18 - 2) / 4 = -5 rather than -4.
int Scale(int units, int base, int divisor) {
  return static_cast<int>((static_cast<long long>(units) * base + (units >= 0 ? divisor / 2 : -divisor / 2)) / divisor);
}

// The shell dialog font at 8 points measures 6 x 13 on the desktop the
// templates were laid out on; whatever face stands in for it here keeps
// those units so that controls land on their artwork.
bool IsShellDialogFont(const DialogTemplate& t) {
  // Exactly 8 points and DS_SETFONT are both required; the face name is compared case-folded.
  return (t.style & DS_SETFONT) != 0 && t.pointSize == 8 &&
         (EqualsFolded(t.fontName, "MS Shell Dlg") || EqualsFolded(t.fontName, "MS Shell Dlg 2"));
}

// Without DS_SETFONT or a face name, the shared control font is returned and owned stays false, so
// the caller must not free it. Otherwise the point size becomes a negative pixel height at 96 dpi,
// rounded to nearest. Example: 8 pt gives (768 + 36) / 72 = 11, so the height is -11.
HFONT MakeDialogFont(const DialogTemplate& t, bool& owned) {
  owned = false;
  if ((t.style & DS_SETFONT) == 0 || t.fontName.empty()) return DefaultControlFont();
  owned = true;
  const int height = -static_cast<int>((static_cast<long long>(t.pointSize) * 96 + 36) / 72);
  return CreateFontA(height, 0, 0, 0, t.weight, t.italic ? 1 : 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                     t.fontName.c_str());
}

bool IsGroupStart(HWND h) { return (GetWindowLongPtrA(h, GWL_STYLE) & WS_GROUP) != 0; }
// Only visible, enabled children take part in focus and tab navigation.
bool Usable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }

// Returns the child list by value, so callers can walk it while focus moves and windows change. An
// unknown handle gives an empty list.
std::vector<HWND> Children(HWND dialog) {
  Window* w = Any(dialog);
  return w == nullptr ? std::vector<HWND>{} : w->children;
}

// Follows child creation order, which is template item order for template dialogs.
HWND FirstTabStop(HWND dialog) {
  for (HWND h : Children(dialog))
    if (Usable(h) && (GetWindowLongPtrA(h, GWL_STYLE) & WS_TABSTOP) != 0) return h;
  return nullptr;
}

// Unpacks the DM_GETDEFID reply: when the high word is DC_HASDEFID, the low word is the button id.
// Any other reply falls back to IDOK.
int DefaultButtonId(HWND dialog) {
  const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  return HIWORD(static_cast<DWORD_PTR>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD_PTR>(def)) : IDOK;
}

// Sends the WM_COMMAND a clicked button would send. It is dropped when the control exists but is
// disabled. It is still sent when no control has that id (lParam is then null), so Escape yields
// IDCANCEL even without a Cancel button.
void PressCommand(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control != nullptr && !IsWindowEnabled(control)) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

}  // namespace

// Registering an id that is already present replaces its template.
void RegisterDialogResource(WORD id, DialogTemplate dialogTemplate) {
  auto& r = DialogResources();
  std::lock_guard lock(r.mutex);
  r.templates[id] = std::move(dialogTemplate);
}

// The returned pointer refers into the map after the lock is released; std::map keeps node
// addresses when other keys are inserted.
const DialogTemplate* FindDialogResource(WORD id) {
  auto& r = DialogResources();
  std::lock_guard lock(r.mutex);
  auto it = r.templates.find(id);
  return it == r.templates.end() ? nullptr : &it->second;
}

// Measures the 52 letters: extent.cx / 26 is twice the average width, and (x + 1) / 2 rounds it.
// Example: an extent of 338 gives (13 + 1) / 2 = 7. Both units are kept at least 1.
SIZE DialogBaseUnitsOf(HFONT font) {
  UniqueDC dc(CreateCompatibleDC(nullptr));
  HGDIOBJ old = SelectControlFont(dc.Get(), font);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc.Get(), kLetters, 52, &extent);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc.Get(), &tm);
  SelectObject(dc.Get(), old);
  return SIZE{std::max<LONG>(1, (extent.cx / 26 + 1) / 2), std::max<LONG>(1, tm.tmHeight)};
}

// Returns the previous hook so the caller can restore it and nested installs unwind in order.
CreationHookSlot SetCreationHook(CreationHookSlot hook) {
  CreationHookSlot previous = HookSlot();
  HookSlot() = hook;
  return previous;
}

void RunCreationHook(HWND window) {
  // The slot is copied before the call, so the hook may itself call SetCreationHook.
  const CreationHookSlot slot = HookSlot();
  if (slot.hook != nullptr) slot.hook(window, slot.context);
}

// result is written even when the dialog has not ended. Windows without dialog data count as
// ended, so loops over them stop.
bool DialogEnded(HWND dialog, INT_PTR* result) {
  DialogData* d = DataOf(dialog);
  if (d == nullptr) return true;
  if (result != nullptr) *result = d->result;
  return d->ended;
}

// Runs until the dialog is destroyed or EndDialog marks it ended; EndDialog's WM_NULL wakes
// GetMessage to recheck. On WM_QUIT the quit is posted again with the same code so the enclosing
// loop ends too. preTranslate returning true swallows the message. IsDialogMessageA dispatches
// everything aimed at the dialog or its children.
void RunModalLoop(HWND dialog, const std::function<bool(MSG&)>& preTranslate) {
  while (IsWindow(dialog) && !DialogEnded(dialog, nullptr)) {
    MSG m;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    if (preTranslate && preTranslate(m)) continue;
    if (IsDialogMessageA(dialog, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// The dialog window class hands every message to DefDlgProcA.
LRESULT DialogClassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcA(window, message, wParam, lParam);
}

}  // namespace vexmira::ui

using namespace vexmira::ui;

HWND CreateDialogIndirectParamA(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC procedure,
                                LPARAM param) {
  if (t == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // fontOwner frees a created font on every early return until it is moved into the dialog's data.
  bool ownedFont = false;
  HFONT font = MakeDialogFont(*t, ownedFont);
  UniqueFont fontOwner(ownedFont ? font : nullptr);
  // Dialog units are a quarter of the average character width horizontally and an eighth of the
  // character height vertically. Example at 6 x 13: cx 260 becomes (1560 + 2) / 4 = 390 pixels and
  // cy 190 becomes (2470 + 4) / 8 = 309 pixels.
  const SIZE base = IsShellDialogFont(*t) ? SIZE{6, 13} : DialogBaseUnitsOf(font);
  auto toX = [&](int units) { return Scale(units, base.cx, 4); };
  auto toY = [&](int units) { return Scale(units, base.cy, 8); };

  // WS_VISIBLE is removed so the window stays hidden until its controls exist and WM_INITDIALOG
  // has run.
  DWORD style = t->style & ~WS_VISIBLE;
  DWORD exStyle = t->exStyle;
  if (t->style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  const bool child = (style & WS_CHILD) != 0;
  // A top-level template with neither WS_POPUP nor a caption is made a popup.
  if (!child && (style & WS_POPUP) == 0 && (style & WS_CAPTION) == 0) style |= WS_POPUP;

  // The template gives the client area; the frame comes around it.
  Window probe;
  // A detached Window with the same styles, used only to compute the frame insets added to the
  // template's client size.
  probe.style = style;
  probe.exStyle = exStyle;
  const RECT in = probe.ClientInsets();
  int width = toX(t->cx) + in.left + in.right;
  int height = toY(t->cy) + in.top + in.bottom;
  POINT at{toX(t->x), toY(t->y)};
  HWND root = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
  // Template coordinates of an owned top-level dialog are relative to the owner's client area and
  // are turned into screen coordinates here.
  if (!child && owner != nullptr) ClientToScreen(owner, &at);
  // DS_CENTER overrides the template position. Top-level dialogs centre on the owner's root
  // window, otherwise on the screen. Example: a 400-pixel-wide dialog on a 1920-pixel screen gets
  // x = 760.
  if (t->style & DS_CENTER) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (root != nullptr && !child) GetWindowRect(root, &area);
    at.x = area.left + (RectWidth(area) - width) / 2;
    at.y = area.top + (RectHeight(area) - height) / 2;
  }
  // A child dialog's parent is the owner itself; a top-level dialog is owned by the owner's root
  // window.
  const char* className = t->className.empty() ? "#32770" : t->className.c_str();
  HWND dialog = CreateWindowExA(exStyle, className, t->title.c_str(), style, at.x, at.y, width, height,
                                child ? owner : root, nullptr, instance, nullptr);
  if (dialog == nullptr) return nullptr;
  Window* w = Any(dialog);
  auto data = std::make_unique<DialogData>();
  data->ownFont = std::move(fontOwner);
  data->font = font;
  data->baseUnits = base;
  // Whatever the window's class set up before, a dialog's window carries the
  // dialog's data (a dialog class of the program's own keeps its data elsewhere).
  w->extension = std::move(data);
  // The procedure is installed only after creation, so messages sent during CreateWindowExA see no
  // procedure in DefDlgProcA.
  SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
  // Sent before the controls exist; DefDlgProcA records it in the dialog data unless the procedure
  // handles WM_SETFONT itself.
  SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const DialogItemTemplate& item : t->items) {
    std::string itemClass = item.className;
    const char* text = item.textResource != 0 ? MAKEINTRESOURCEA(item.textResource) : item.text.c_str();
    // WS_CHILD is always added. A nonzero textResource is passed as an integer resource instead of
    // the text. Non-empty creationData goes out as the creation parameter.
    HWND control = CreateWindowExA(item.exStyle, itemClass.c_str(), text, item.style | WS_CHILD, toX(item.x),
                                   toY(item.y), toX(item.cx), toY(item.cy), dialog,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
                                   const_cast<std::uint8_t*>(item.creationData.empty() ? nullptr : item.creationData.data()));
    // One control that cannot be created fails the whole dialog: it is destroyed and null is
    // returned.
    if (control == nullptr) {
      std::fprintf(stderr, "vexmira: dialog control %u of class '%s' could not be created\n", item.id,
                   item.className.c_str());
      DestroyWindow(dialog);
      return nullptr;
    }
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Preset strings are added only to combo boxes and list boxes, in template order; any other
    // class ignores them.
    const bool combo = EqualsFolded(itemClass, "ComboBox");
    const bool list = EqualsFolded(itemClass, "ListBox");
    for (const std::string& s : item.presetStrings) {
      if (combo) SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
      if (list) SendMessageA(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
  }

  HWND focus = FirstTabStop(dialog);
  // WM_INITDIALOG receives the first tab stop as its wParam. The procedure may destroy the dialog,
  // which is checked next.
  const LRESULT wantsFocus = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param);
  if (!IsWindow(dialog)) return nullptr;
  // A nonzero WM_INITDIALOG result asks for default focus. The first tab stop is stored in
  // lastFocus, and DefDlgProcA's WM_ACTIVATE or WM_SETFOCUS moves focus there.
  if (wantsFocus && (t->style & WS_VISIBLE) != 0) {
    // Focus follows once the dialog is shown and active.
    if (DialogData* d = DataOf(dialog)) d->lastFocus = FirstTabStop(dialog);
  } else if (wantsFocus) {
    if (DialogData* d = DataOf(dialog)) d->lastFocus = FirstTabStop(dialog);
  }
  if ((t->style & WS_VISIBLE) != 0) {
    ShowWindow(dialog, SW_SHOW);
    // A child dialog is not activated itself, so its first tab stop gets focus directly here.
    if (wantsFocus && child) {
      if (HWND first = FirstTabStop(dialog)) SetFocus(first);
    }
  }
  return dialog;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC procedure,
                                LPARAM param) {
  // The owner's root is disabled only if it was enabled, so re-enabling it later restores its
  // earlier state.
  HWND root = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
  const bool disableOwner = root != nullptr && IsWindowEnabled(root);
  if (disableOwner) EnableWindow(root, FALSE);
  HWND dialog = CreateDialogIndirectParamA(instance, t, root, procedure, param);
  if (dialog == nullptr) {
    if (disableOwner) EnableWindow(root, TRUE);
    // A dialog that could not be created returns -1, and the owner is re-enabled first.
    return -1;
  }
  INT_PTR result = 0;
  // A procedure that called EndDialog during WM_INITDIALOG skips the loop. Otherwise the dialog is
  // shown even when its template lacked WS_VISIBLE.
  if (!DialogEnded(dialog, &result)) {
    if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOW);
    RunModalLoop(dialog, {});
  }
  DialogEnded(dialog, &result);
  // The owner is enabled before the dialog is destroyed and then re-activated, so activation goes
  // back to it instead of some other window.
  if (disableOwner && IsWindow(root)) EnableWindow(root, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (root != nullptr && IsWindow(root)) SetActiveWindow(root);
  return result;
}

HWND CreateDialogParamA(HINSTANCE instance, const char* name, HWND owner, DLGPROC procedure, LPARAM param) {
  // Only integer resource ids are accepted; string names give null. An unregistered id reaches
  // CreateDialogIndirectParamA as a null template and fails with ERROR_INVALID_PARAMETER.
  if (name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
  return CreateDialogIndirectParamA(instance, FindDialogResource(static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name))),
                                    owner, procedure, param);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, const char* name, HWND owner, DLGPROC procedure, LPARAM param) {
  // Same id rules as CreateDialogParamA, with -1 for failure.
  if (name == nullptr || !IS_INTRESOURCE(name)) return -1;
  return DialogBoxIndirectParamA(instance, FindDialogResource(static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name))),
                                 owner, procedure, param);
}

// Only marks the dialog ended and hides it; the window stays alive until the modal loop's caller
// destroys it. Returns FALSE for windows without dialog data.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogData* d = DataOf(dialog);
  if (d == nullptr) return FALSE;
  d->ended = true;
  d->result = result;
  // Give the owner back its input before the dialog disappears.
  Window* w = Any(dialog);
  if (w != nullptr && w->owner != nullptr && IsWindow(w->owner) && !IsWindowEnabled(w->owner))
    EnableWindow(w->owner, TRUE);
  ShowWindow(dialog, SW_HIDE);
  PostMessageA(dialog, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
  if (procedure != nullptr) {
    // DWLP_MSGRESULT is cleared first so a result left over from an earlier message is never
    // returned.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    const INT_PTR handled = procedure(dialog, message, wParam, lParam);
    // If the procedure destroyed the dialog, its return value is passed straight back.
    if (!IsWindow(dialog)) return handled;
    switch (message) {
      case WM_INITDIALOG:
      case WM_CTLCOLORMSGBOX:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORSCROLLBAR:
      case WM_QUERYDRAGICON:
        // For these messages the procedure's return value is itself the result, such as a brush or
        // a focus flag. WM_INITDIALOG's value is returned even when zero, and zero then means no
        // default focus.
        if (handled != 0 || message == WM_INITDIALOG) return handled;
        break;
      default:
        // For every other message, a nonzero return means handled, and the result is whatever the
        // procedure stored in DWLP_MSGRESULT.
        if (handled != 0) return GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
        break;
    }
  }
  DialogData* d = DataOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      // With no procedure, or one that left WM_INITDIALOG to here, default focus is requested.
      return TRUE;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The brush comes from WM_CTLCOLORDLG, which the dialog procedure may answer; when nothing
      // supplies one, the button-face colour is used. Returning 1 reports the background as
      // erased.
      auto brush = reinterpret_cast<HBRUSH>(SendMessageA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      if (brush == nullptr) brush = GetSysColorBrush(COLOR_BTNFACE);
      RECT r;
      GetClientRect(dialog, &r);
      FillRect(dc, &r, brush);
      return 1;
    }
    case WM_CLOSE:
      // Closing the dialog becomes a posted Cancel click, so the procedure handles it exactly like
      // IDCANCEL.
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_SETFONT:
      if (d != nullptr) d->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(d != nullptr ? d->font : nullptr);
    case DM_GETDEFID:
      // Packs defaultId into the low word and DC_HASDEFID into the high word, the form
      // DefaultButtonId unpacks.
      return d != nullptr ? static_cast<LRESULT>(MAKELONG(d->defaultId, DC_HASDEFID)) : 0;
    case DM_SETDEFID:
      if (d != nullptr) d->defaultId = static_cast<WORD>(wParam);
      return TRUE;
    case WM_ACTIVATE:
      // On deactivation the focused child is remembered. On activation it gets focus back if it is
      // still a live child; otherwise the first tab stop gets it, and failing that the dialog
      // itself.
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (d != nullptr) {
          HWND focus = GetFocus();
          if (focus != nullptr && IsChild(dialog, focus)) d->lastFocus = focus;
        }
      } else {
        HWND target = d != nullptr && IsWindow(d->lastFocus) && IsChild(dialog, d->lastFocus) ? d->lastFocus
                                                                                                : FirstTabStop(dialog);
        SetFocus(target != nullptr ? target : dialog);
      }
      return 0;
    case WM_SETFOCUS: {
      HWND target = d != nullptr && IsWindow(d->lastFocus) && IsChild(dialog, d->lastFocus) ? d->lastFocus
                                                                                              : FirstTabStop(dialog);
      if (target != nullptr) SetFocus(target);
      return 0;
    }
    case WM_NEXTDLGCTL: {
      // A nonzero lParam means wParam is the control to focus. Otherwise a nonzero wParam moves to
      // the previous tab stop and zero to the next.
      HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target != nullptr) SetFocus(target);
      return 0;
    }
    default:
      return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

BOOL IsDialogMessageA(HWND dialog, MSG* m) {
  // Returns FALSE only for messages not aimed at the dialog or its children. Every other message
  // is handled or dispatched here and TRUE is returned, so the caller must not dispatch it again.
  if (m == nullptr || !IsWindow(dialog)) return FALSE;
  if (m->hwnd != dialog && !IsChild(dialog, m->hwnd)) return FALSE;
  if (m->message == WM_KEYDOWN) {
    HWND focus = GetFocus();
    // The focused control's WM_GETDLGCODE reply decides which keys it keeps for itself;
    // DLGC_WANTALLKEYS keeps every key.
    const LRESULT code = focus != nullptr ? SendMessageA(focus, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m)) : 0;
    if ((code & DLGC_WANTALLKEYS) == 0) {
      switch (m->wParam) {
        case VK_TAB:
          if ((code & DLGC_WANTTAB) == 0) {
            const bool back = GetKeyState(VK_SHIFT) < 0;
            if (HWND next = GetNextDlgTabItem(dialog, focus, back ? TRUE : FALSE)) SetFocus(next);
            return TRUE;
          }
          break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          // Arrows move within the current group. A radio button that receives focus is also
          // clicked, so the selection follows focus. The key is swallowed even when focus does not
          // move.
          if ((code & DLGC_WANTARROWS) == 0 && focus != nullptr) {
            const bool back = m->wParam == VK_LEFT || m->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE);
            if (next != nullptr && next != focus) {
              SetFocus(next);
              if (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
            }
            return TRUE;
          }
          break;
        case VK_RETURN: {
          // Return presses the focused push button if there is one, otherwise the default button.
          if (focus != nullptr && (code & DLGC_DEFPUSHBUTTON || code & DLGC_UNDEFPUSHBUTTON) && IsChild(dialog, focus)) {
            PressCommand(dialog, GetDlgCtrlID(focus));
          } else {
            PressCommand(dialog, DefaultButtonId(dialog));
          }
          return TRUE;
        }
        case VK_ESCAPE:
          PressCommand(dialog, IDCANCEL);
          return TRUE;
        default:
          break;
      }
    }
  }
  TranslateMessage(m);
  DispatchMessageA(m);
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  // Linear search over direct children only; with duplicate ids the first created child wins, and
  // a missing id gives null.
  for (HWND h : Children(dialog))
    if (GetWindowLongPtrA(h, GWLP_ID) == id) return h;
  return nullptr;
}

int GetDlgCtrlID(HWND control) { return static_cast<int>(GetWindowLongPtrA(control, GWLP_ID)); }

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? SendMessageA(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) {
    // A missing control still leaves a terminated empty string in a usable buffer.
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(control, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[32];
  if (isSigned) {
    // A signed value is the UINT reinterpreted, so 0xFFFFFFFF is written as "-1".
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  } else {
    std::snprintf(text, sizeof text, "%u", value);
  }
  return SetDlgItemTextA(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  char text[64];
  GetDlgItemTextA(dialog, id, text, sizeof text);
  char* end = nullptr;
  const long long value = isSigned ? std::strtoll(text, &end, 10) : static_cast<long long>(std::strtoull(text, &end, 10));
  // The whole text must be a number: "12" translates, "12a" and "" do not. Failure returns 0 with
  // translated set to FALSE. A signed "-1" comes back as 0xFFFFFFFF.
  const bool ok = end != text && *end == '\0';
  if (translated != nullptr) *translated = ok ? TRUE : FALSE;
  return ok ? static_cast<UINT>(value) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return FALSE;
  SendMessageA(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? static_cast<UINT>(SendMessageA(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  // Every existing control from first to last is set, and ids without a control are skipped. A
  // check id outside the range unchecks them all. The result is always TRUE.
  for (int id = first; id <= last; ++id) {
    if (HWND control = GetDlgItem(dialog, id)) SendMessageA(control, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all = Children(dialog);
  if (all.empty()) return nullptr;
  auto at = std::find(all.begin(), all.end(), control);
  // A control that is not a child of the dialog yields the first usable child.
  if (at == all.end()) {
    for (HWND h : all)
      if (Usable(h)) return h;
    return nullptr;
  }
  // The group: back to the nearest WS_GROUP control, forward up to the next one.
  size_t index = static_cast<size_t>(at - all.begin());
  // Example with children A(group) B C D(group): from C the group is A..C, so start 0, end 3 and
  // size 3. Forward, step 1 gives offset (2 + 1) % 3 = 0, which is A. Backward, step 1 gives (2 +
  // 3 - 1) % 3 = 1, which is B.
  size_t start = index;
  while (start > 0 && !IsGroupStart(all[start])) --start;
  size_t end = index + 1;
  while (end < all.size() && !IsGroupStart(all[end])) ++end;
  const size_t size = end - start;
  for (size_t step = 1; step < size; ++step) {
    const size_t offset = previous ? (index - start + size - step) % size : (index - start + step) % size;
    HWND h = all[start + offset];
    if (Usable(h)) return h;
  }
  // With no other usable member in the group, the control itself is returned.
  return control;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> all = Children(dialog);
  if (all.empty()) return nullptr;
  auto at = std::find(all.begin(), all.end(), control);
  const size_t n = all.size();
  // An unknown control starts just outside the list, so the first step lands on index 0 going
  // forward or on n - 1 going backward. At most n children are tried, the starting control last.
  const size_t index = at == all.end() ? (previous ? 0 : n - 1) : static_cast<size_t>(at - all.begin());
  for (size_t step = 1; step <= n; ++step) {
    const size_t i = previous ? (index + n - step) % n : (index + step) % n;
    HWND h = all[i];
    if (!Usable(h) || (GetWindowLongPtrA(h, GWL_STYLE) & WS_TABSTOP) == 0) continue;
    // Within a radio group the checked button is the stop.
    if (SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      bool groupHasChecked = false;
      HWND walk = h;
      // The walk goes round the group until it returns to h; GetNextDlgGroupItem returns h itself
      // when h is the only usable member.
      do {
        if (SendMessageA(walk, BM_GETCHECK, 0, 0) == BST_CHECKED) groupHasChecked = true;
        walk = GetNextDlgGroupItem(dialog, walk, FALSE);
      } while (walk != nullptr && walk != h);
      if (groupHasChecked && SendMessageA(h, BM_GETCHECK, 0, 0) != BST_CHECKED) continue;
    }
    return h;
  }
  return nullptr;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  DialogData* d = DataOf(dialog);
  if (d == nullptr || rect == nullptr) return FALSE;
  // Uses the same rounding as dialog creation, so the rectangle matches the pixels of the dialog's
  // controls.
  rect->left = Scale(rect->left, d->baseUnits.cx, 4);
  rect->right = Scale(rect->right, d->baseUnits.cx, 4);
  rect->top = Scale(rect->top, d->baseUnits.cy, 8);
  rect->bottom = Scale(rect->bottom, d->baseUnits.cy, 8);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  const SIZE s = DialogBaseUnitsOf(nullptr);
  // Packs the width into the low word and the height into the high word.
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy)));
}
