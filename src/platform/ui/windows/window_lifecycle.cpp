// Creating and destroying windows, the window tree, classes and the
// per-window values.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

#include "platform/base/last_error.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/windows/window_internal.h"

namespace vexmira::ui {

// Goes through SendMessageA so the message takes the same path as any sent message, including to a
// replaced window procedure.
LRESULT SendTo(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(window.handle, message, wParam, lParam);
}

// Keeps the desktop's stacking order, top first, filtered to windows of the calling thread.
std::vector<HWND> ThreadTopLevels() {
  std::vector<HWND> out;
  for (HWND h : Desktop::Instance().TopLevels()) {
    Window* w = Any(h);
    if (w != nullptr && w->thread == std::this_thread::get_id()) out.push_back(h);
  }
  return out;
}

namespace {

// Copies at most size-1 bytes and always terminates; copied excludes the terminator, so "Button"
// into a 4-byte buffer gives "But" and 3.
void CopyText(const std::string& text, char* buffer, int size, int& copied) {
  copied = 0;
  if (buffer == nullptr || size <= 0) return;
  copied = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(size - 1)));
  std::memcpy(buffer, text.data(), static_cast<size_t>(copied));
  buffer[copied] = '\0';
}

// WM_DESTROY goes parent first, then down. The window is looked up again after the send because
// its handler may already have freed it, and the child list is copied since handlers may change
// it.
void SendDestroyDown(HWND handle) {
  Window* w = Any(handle);
  if (w == nullptr) return;
  SendMessageA(handle, WM_DESTROY, 0, 0);
  w = Any(handle);
  if (w == nullptr) return;
  const std::vector<HWND> children = w->children;
  for (HWND c : children) SendDestroyDown(c);
}

// Frees bottom-up: children first, so each child gets WM_NCDESTROY before its parent.
void FreeWindow(HWND handle) {
  Window* w = Any(handle);
  if (w == nullptr) return;
  const std::vector<HWND> children = w->children;
  for (HWND c : children) FreeWindow(c);
  SendMessageA(handle, WM_NCDESTROY, 0, 0);
  w = Any(handle);
  if (w == nullptr) return;
  ForgetInputFor(handle);
  // Only the calling thread's timers are searched; DestroyWindow reaches here through Own, so the
  // window belongs to this thread.
  auto& timers = CurrentThread().timers;
  std::erase_if(timers, [handle](const Timer& t) { return t.window == handle; });
  // Copied before Remove, whose returned pointer is dropped at once and with it the Window object,
  // so w is not used after that call.
  const std::shared_ptr<MessageQueue> queue = w->queue;
  // HasPresenter is checked so destroying a window never creates a presenter just to destroy a
  // surface on it.
  if (w->store && w->store->presenterSurface != 0 && Desktop::Instance().HasPresenter())
    Desktop::Instance().Presenter().DestroySurface(w->store->presenterSurface);
  if (w->shapeHandle != nullptr) DeleteObject(w->shapeHandle);
  if (w->systemMenu != nullptr) DestroyMenu(w->systemMenu);
  if (w->IsChild()) {
    if (Window* p = Any(w->parent)) std::erase(p->children, handle);
  }
  Desktop::Instance().Remove(handle);
  // Out of the table nothing more can be queued for it: what was queued is
  // dropped, and its senders are answered.
  if (queue) queue->Forget(handle);
}

}  // namespace

}  // namespace vexmira::ui

using namespace vexmira::ui;

// Names are compared case-insensitively through the desktop's class table; a duplicate fails with
// ERROR_CLASS_ALREADY_EXISTS.
ATOM RegisterClassA(const WNDCLASSA* c) {
  if (c == nullptr || c->lpszClassName == nullptr || c->lpfnWndProc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto wc = std::make_shared<WindowClass>();
  wc->name = c->lpszClassName;
  wc->style = c->style;
  wc->procedure = c->lpfnWndProc;
  wc->background = c->hbrBackground;
  wc->icon = c->hIcon;
  wc->cursor = c->hCursor;
  if (!Desktop::Instance().AddClass(wc)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // Atoms start at 0xC000 and rise by one per successful registration across all threads; the atom
  // is not recorded in the class.
  static std::atomic<ATOM> next{0xC000};
  return next++;
}

// Removes only the table entry; windows created earlier keep the class object through the shared
// pointer they copied.
BOOL UnregisterClassA(const char* className, HINSTANCE) {
  if (className == nullptr) return FALSE;
  return Desktop::Instance().RemoveClass(className) ? TRUE : FALSE;
}

// Fields the class does not store stay zero; lpszClassName points into the stored name and so
// lives as long as the class object.
BOOL GetClassInfoA(HINSTANCE, const char* className, WNDCLASSA* out) {
  if (className == nullptr || out == nullptr) return FALSE;
  auto wc = Desktop::Instance().FindClass(className);
  if (!wc) return FALSE;
  *out = WNDCLASSA{};
  out->style = wc->style;
  out->lpfnWndProc = wc->procedure;
  out->hbrBackground = wc->background;
  out->hIcon = wc->icon;
  out->hCursor = wc->cursor;
  out->lpszClassName = wc->name.c_str();
  return TRUE;
}

int GetClassNameA(HWND window, char* buffer, int size) {
  Window* w = Any(window);
  if (w == nullptr) return 0;
  int copied = 0;
  CopyText(w->windowClass->name, buffer, size, copied);
  return copied;
}

// A parent must belong to the calling thread (Own sets the error otherwise), and a child without a
// parent fails with ERROR_INVALID_WINDOW_HANDLE.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  auto& desktop = Desktop::Instance();
  if (className == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  auto windowClass = desktop.FindClass(className);
  if (!windowClass) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  const bool child = (style & WS_CHILD) != 0;
  Window* parentWindow = nullptr;
  if (parent != nullptr) {
    parentWindow = Own(parent);
    if (parentWindow == nullptr) return nullptr;
  } else if (child) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // CW_USEDEFAULT in x sets both coordinates and in width sets both sizes: top-level windows get
  // (40, 40) and 400x400, children (0, 0) and 0x0.
  if (x == CW_USEDEFAULT) x = y = child ? 0 : 40;
  if (width == CW_USEDEFAULT) width = height = child ? 0 : 400;

  auto object = std::make_unique<Window>();
  object->windowClass = windowClass;
  object->procedure = windowClass->procedure;
  // The window starts hidden; a requested WS_VISIBLE is honoured by ShowWindow once creation
  // messages are done.
  object->style = style & ~WS_VISIBLE;
  object->exStyle = exStyle;
  object->instance = instance;
  // Negative sizes clamp to 0, so right and bottom never fall below left and top.
  object->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  object->thread = std::this_thread::get_id();
  object->queue = CurrentThread().queue;
  if (child) {
    object->parent = parent;
    // For a child the menu argument is its control id.
    object->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    // The owner is the parent's top-level window, not the parent itself.
    object->owner = parentWindow ? RootOf(*parentWindow) : nullptr;
    if (!child && (style & WS_POPUP) == 0) object->style |= WS_CLIPSIBLINGS;
  }
  HWND handle = desktop.Add(std::move(object));
  Window* w = Any(handle);
  if (child) {
    // New children go to the end of the list, below their earlier siblings.
    parentWindow->children.push_back(handle);
  } else {
    // Top-level windows get their surface store and go on top before any message reaches them.
    EnsureStore(*w);
    desktop.StackTop(handle);
  }

  RunCreationHook(handle);
  // The creation hook may destroy the window, so the handle is checked before going on.
  if (!IsWindow(handle)) return nullptr;

  CREATESTRUCTA cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  // The creation data carries the sizes after default substitution, not the caller's raw
  // arguments.
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // WM_NCCREATE returning 0 or WM_CREATE returning -1 aborts creation and destroys the window.
  if (SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  // Handlers may have destroyed the window during WM_CREATE, so the pointer is fetched again.
  w = Any(handle);
  if (w == nullptr) return nullptr;
  w->created = true;
  if (!child && w->store && w->store->presenterSurface != 0)
    desktop.Presenter().SetTitle(w->store->presenterSurface, w->text);
  const RECT client = w->ClientRect();
  // The first WM_SIZE carries the client size; WM_MOVE carries rect's top-left, which for a child
  // is in parent client coordinates.
  SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  SendMessageA(handle, WM_MOVE, 0, MakePointParam(w->rect.left, w->rect.top));
  if (child && (exStyle & WS_EX_NOPARENTNOTIFY) == 0 && IsWindow(parent)) {
    // The parent's wParam packs WM_CREATE in the low word and the child id in the high word.
    SendMessageA(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(WM_CREATE), static_cast<WORD>(w->id)),
                 reinterpret_cast<LPARAM>(handle));
  }
  if (IsWindow(handle) && (style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
  return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle) {
  // Only the owning thread may destroy; a second call during destruction returns TRUE at once, and
  // QueueOf and QueueSend refuse a window flagged destroying.
  Window* w = Own(handle);
  if (w == nullptr) return FALSE;
  if (w->destroying) return TRUE;
  w->destroying = true;
  // Windows it owns go first.
  for (HWND other : Desktop::Instance().AllWindows()) {
    Window* o = Any(other);
    if (o != nullptr && !o->IsChild() && o->owner == handle && !o->destroying) DestroyWindow(other);
  }
  w = Any(handle);
  if (w == nullptr) return TRUE;
  // Visibility and geometry are saved before they change so the parent area can be exposed after
  // the window is gone.
  const bool wasShown = ShownOnScreen(*w);
  const bool child = w->IsChild();
  const HWND parent = w->parent;
  const RECT rect = w->rect;
  if (w->Visible()) {
    if (!child && w->store && w->store->presenterSurface != 0)
      Desktop::Instance().Presenter().ShowSurface(w->store->presenterSurface, false);
    w->style &= ~WS_VISIBLE;
  }
  if (!child && CurrentThread().active == handle) {
    CurrentThread().active = nullptr;
    // Hand activation back to the owner, as closing a dialog returns to its parent.
    if (w->owner != nullptr && IsWindow(w->owner) && IsWindowEnabled(w->owner)) SetActiveWindow(w->owner);
  }
  // All WM_DESTROY messages go out before any memory is freed, so handlers can still reach
  // children.
  SendDestroyDown(handle);
  FreeWindow(handle);
  if (child && wasShown) ExposeParentArea(parent, rect);
  return TRUE;
}

BOOL IsWindow(HWND handle) {
  // Works from any thread; a window being destroyed still counts until it is freed.
  Window* w = Desktop::Instance().Find(handle);
  return w != nullptr ? TRUE : FALSE;
}

HWND GetParent(HWND handle) {
  Window* w = Any(handle);
  if (w == nullptr) return nullptr;
  // For a top-level window this is the owner.
  return w->IsChild() ? w->parent : w->owner;
}

// The old parent is reported even though top-level windows return null unchanged; the new parent
// must belong to this thread, so a null one fails in Own.
HWND SetParent(HWND handle, HWND parent) {
  Window* w = Own(handle);
  if (w == nullptr) return nullptr;
  HWND old = w->IsChild() ? w->parent : nullptr;
  if (!w->IsChild()) return nullptr;  // only children move between parents
  Window* np = Own(parent);
  if (np == nullptr) return nullptr;
  if (Window* op = Any(old)) std::erase(op->children, handle);
  // The moved child goes to the front of its new sibling list, above the others.
  np->children.insert(np->children.begin(), handle);
  w->parent = parent;
  InvalidateWholeWindow(*w, true);
  return old;
}

// Siblings are the parent's children for a child and the desktop stack for a top-level window,
// front first; a window missing from that list gets null for next and previous.
HWND GetWindow(HWND handle, UINT relation) {
  Window* w = Any(handle);
  if (w == nullptr) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->IsChild() ? nullptr : w->owner;
  std::vector<HWND> siblings;
  if (w->IsChild()) {
    if (Window* p = Any(w->parent)) siblings = p->children;
  } else {
    siblings = Desktop::Instance().TopLevels();
  }
  auto it = std::find(siblings.begin(), siblings.end(), handle);
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST:
      return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:
      return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == siblings.end() || it == siblings.begin()) ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND handle) {
  // With no handle this is the top of the desktop stack.
  if (handle == nullptr) {
    auto tops = Desktop::Instance().TopLevels();
    return tops.empty() ? nullptr : tops.front();
  }
  return GetWindow(handle, GW_CHILD);
}

HWND GetAncestor(HWND handle, UINT flags) {
  Window* w = Any(handle);
  if (w == nullptr) return nullptr;
  switch (flags) {
    case GA_PARENT:
      // Top-level windows report the fixed desktop handle as parent.
      return w->IsChild() ? w->parent : GetDesktopWindow();
    case GA_ROOT:
      return RootOf(*w);
    case GA_ROOTOWNER: {
      HWND h = RootOf(*w);
      // From the root, follows owners until one has none, e.g. a child of a dialog owned by a main
      // window yields the main window.
      for (Window* r = Any(h); r != nullptr && r->owner != nullptr; r = Any(r->owner)) h = r->owner;
      return h;
    }
    default:
      return nullptr;
  }
}

BOOL IsChild(HWND parent, HWND handle) {
  // Matches any ancestor through parents only; owners do not count.
  for (Window* w = Any(handle); w != nullptr && w->IsChild(); w = Any(w->parent)) {
    if (w->parent == parent) return TRUE;
  }
  return FALSE;
}

HWND GetDesktopWindow() {
  // A fixed handle that no real window has; the screen stands behind it.
  return reinterpret_cast<HWND>(0x10000);
}

// Searches top-level windows only, in stacking order; the class compares case-insensitively, the
// title exactly, and a null argument matches anything.
HWND FindWindowA(const char* className, const char* windowName) {
  for (HWND h : Desktop::Instance().TopLevels()) {
    Window* w = Any(h);
    if (w == nullptr) continue;
    if (className != nullptr && FoldCase(w->windowClass->name) != FoldCase(className)) continue;
    if (windowName != nullptr && w->text != windowName) continue;
    return h;
  }
  return nullptr;
}

// Reads from any thread, while SetWindowLongPtrA needs the owning thread; the dialog indices map
// to dialogSlots 0, 1 and 2.
LONG_PTR GetWindowLongPtrA(HWND handle, int index) {
  Window* w = Any(handle);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent : w->owner);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    case DWLP_MSGRESULT:
      return w->dialogSlots[0];
    case DWLP_DLGPROC:
      return w->dialogSlots[1];
    case DWLP_USER:
      return w->dialogSlots[2];
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
  Window* w = Own(handle);
  if (w == nullptr) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->procedure);
      // A null procedure is ignored but the current one is still returned.
      if (value != 0) w->procedure = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    // A child keeps its owner unchanged; the call still returns the old owner and republishes the
    // task-bar entry.
    case GWLP_HWNDPARENT:
      old = reinterpret_cast<LONG_PTR>(w->owner);
      if (!w->IsChild()) w->owner = reinterpret_cast<HWND>(value);
      PublishTaskbarEntry(*w);
      return old;
    case GWL_STYLE: {
      old = static_cast<LONG_PTR>(w->style);
      const DWORD requested = static_cast<DWORD>(value);
      // Visibility and enabling change through ShowWindow and EnableWindow;
      // here they are only recorded, as a style write does.
      w->style = requested;
      // The whole window is repainted because a style change can alter frame and insets.
      InvalidateWholeWindow(*w, true);
      return old;
    }
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      PublishTaskbarEntry(*w);
      return old;
    case DWLP_MSGRESULT:
      old = w->dialogSlots[0];
      w->dialogSlots[0] = value;
      return old;
    case DWLP_DLGPROC:
      old = w->dialogSlots[1];
      w->dialogSlots[1] = value;
      return old;
    case DWLP_USER:
      old = w->dialogSlots[2];
      w->dialogSlots[2] = value;
      return old;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

BOOL SetWindowTextA(HWND handle, const char* text) {
  if (Own(handle) == nullptr) return FALSE;
  // A null text is sent as an empty string; the result is the WM_SETTEXT handler's.
  return SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text == nullptr ? "" : text)) != 0 ? TRUE
                                                                                                        : FALSE;
}

int GetWindowTextA(HWND handle, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // The buffer is emptied first so a failed lookup leaves an empty string.
  buffer[0] = '\0';
  if (Any(handle) == nullptr) return 0;
  return static_cast<int>(SendMessageA(handle, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND handle) {
  if (Any(handle) == nullptr) return 0;
  return static_cast<int>(SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetPropA(HWND handle, const char* name, void* data) {
  Window* w = Own(handle);
  if (w == nullptr || name == nullptr) return FALSE;
  // Setting an existing name replaces its value.
  w->properties[name] = data;
  return TRUE;
}

void* GetPropA(HWND handle, const char* name) {
  Window* w = Any(handle);
  if (w == nullptr || name == nullptr) return nullptr;
  auto it = w->properties.find(name);
  return it == w->properties.end() ? nullptr : it->second;
}

void* RemovePropA(HWND handle, const char* name) {
  Window* w = Own(handle);
  if (w == nullptr || name == nullptr) return nullptr;
  auto it = w->properties.find(name);
  if (it == w->properties.end()) return nullptr;
  void* data = it->second;
  w->properties.erase(it);
  return data;
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null procedure yields 0 without a call.
  if (procedure == nullptr) return 0;
  return procedure(window, message, wParam, lParam);
}

DWORD GetWindowThreadProcessId(HWND handle, DWORD* processId) {
  Window* w = Any(handle);
  if (w == nullptr) return 0;
  if (processId != nullptr) *processId = static_cast<DWORD>(getpid());
  // The thread id is a hash of the owning std::thread::id, masked to a non-negative 31-bit value.
  return static_cast<DWORD>(std::hash<std::thread::id>{}(w->thread) & 0x7FFFFFFF);
}

// TRUE when the handler returns nonzero or the window still exists, so FALSE only when a zero
// result meets a handle that no longer resolves.
BOOL SetWindowIcon(HWND handle, HICON icon, BOOL big) {
  return SendMessageA(handle, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)) != 0 ||
                 IsWindow(handle)
             ? TRUE
             : FALSE;
}
