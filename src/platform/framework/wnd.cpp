/*
 * Implements the window side of the framework. Per-thread maps tie each HWND to its attached CWnd,
 * and FrameworkWindowProc routes each message of an attached window to that object's WindowProc.
 * WindowProc searches the message map and then falls back to the procedure the window had before.
 * A creation hook attaches and subclasses the object to the next window the thread creates, and
 * the window is detached at WM_NCDESTROY. Messages being handled are stacked per thread so Default
 * can replay the innermost one. Temporary wrappers from FromHandle are dropped when the outermost
 * handler returns, so callers must not keep those pointers.
 */
#include "platform/framework/wnd.h"

#include "platform/framework/dc.h"
#include "platform/framework/handle_maps.h"
#include "platform/framework/menu.h"
#include "platform/framework/win_app.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/paint_functions.h"

namespace vexmira::framework {

ThreadMaps& Maps() {
  // thread_local gives each thread its own maps, so a handle attached on one thread is not found
  // from another.
  thread_local ThreadMaps maps;
  return maps;
}

void DropTemporaries() {
  ThreadMaps& maps = Maps();
  maps.temporaryDcs.clear();
  maps.temporaryBitmaps.clear();
  maps.temporaryMenus.clear();
  // Window wrappers survive while their window still exists; context, bitmap and menu wrappers are
  // dropped every time.
  std::erase_if(maps.temporaryWindows, [](const auto& entry) { return !IsWindow(entry.first); });
}

namespace {

// Runs as the creation hook: it takes the pending object, disarms the hook so only this one window
// is caught, then attaches and subclasses it.
void AttachOnCreation(HWND window, void*) {
  ThreadMaps& maps = Maps();
  CWnd* target = maps.creating;
  if (target == nullptr) return;
  // Cleared first, so a window created during SubclassWindow is not attached to this object as
  // well.
  maps.creating = nullptr;
  vexmira::ui::SetCreationHook({});
  target->SubclassWindow(window);
}

// Pushes on entry and pops on scope exit, even during unwinding, so the stack depth always matches
// the nesting of handlers.
struct CurrentMessage {
  explicit CurrentMessage(const MSG& m) { Maps().current.push_back(m); }
  ~CurrentMessage() { Maps().current.pop_back(); }
  CurrentMessage(const CurrentMessage&) = delete;
  CurrentMessage& operator=(const CurrentMessage&) = delete;
};

// Scans a map's entries in order, then its base's, and returns the first match, so a derived
// class's entry hides a base entry for the same message.
const MessageMapEntry* FindEntry(const MessageMap* map, const std::function<bool(const MessageMapEntry&)>& matches) {
  for (; map != nullptr; map = map->base)
    for (const MessageMapEntry& e : map->entries)
      if (matches(e)) return &e;
  return nullptr;
}

}  // namespace

}  // namespace vexmira::framework

using vexmira::framework::Maps;

CDC* FrameworkDcFromHandle(HDC dc) { return CDC::FromHandle(dc); }
CWnd* FrameworkWndFromHandle(HWND window) { return CWnd::FromHandle(window); }

// Arms the hook for one window; CreateEx disarms it again if creation did not consume it.
void HookNextWindowCreation(CWnd* window) {
  Maps().creating = window;
  vexmira::ui::SetCreationHook({&vexmira::framework::AttachOnCreation, nullptr});
}

LRESULT FrameworkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* object = CWnd::FromHandlePermanent(window);
  // Windows with no attached object, such as one whose object has detached, get only the default
  // procedure.
  if (object == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  MSG m;
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  vexmira::framework::CurrentMessage current(m);
  const LRESULT result = object->WindowProc(message, wParam, lParam);
  // Temporaries are dropped only at depth 1, because nested handlers may still hold them. A
  // message sent from inside a WM_LBUTTONDOWN handler runs at depth 2 and leaves them in place.
  if (Maps().current.size() == 1) vexmira::framework::DropTemporaries();
  if (message == WM_NCDESTROY) {
    // The window is gone: detach, then let the object finish itself.
    if (CWnd::FromHandlePermanent(window) == object) {
      object->Detach();
      // Runs after detaching, so it may delete the object; the destructor then sees no window and
      // does nothing.
      object->PostNcDestroy();
    }
  }
  return result;
}

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // Only the object in the permanent map owns the window; a temporary wrapper for the same handle
  // leaves it alone.
  if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
    HWND window = m_hWnd;
    // Nothing may call back into a half-destroyed object: detach, then destroy.
    if (m_pfnSuper != nullptr && IsWindow(window))
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Detach();
    if (IsWindow(window)) ::DestroyWindow(window);
  }
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  auto& maps = Maps();
  auto it = maps.windows.find(window);
  return it == maps.windows.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  // An attached object is preferred. Otherwise a temporary wrapper is made or reused, which lives
  // until temporaries are dropped after its window is gone.
  if (CWnd* attached = FromHandlePermanent(window)) return attached;
  auto& temporary = Maps().temporaryWindows;
  auto& slot = temporary[window];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = window;
  }
  return slot.get();
}

BOOL CWnd::Attach(HWND window) {
  // Refuses a null handle, an object already holding a window, and a window already attached to
  // any object, so each handle has at most one permanent object.
  if (window == nullptr || m_hWnd != nullptr || FromHandlePermanent(window) != nullptr) return FALSE;
  m_hWnd = window;
  Maps().windows[window] = this;
  // Destroys any temporary wrapper for this handle, so pointers FromHandle gave out for it are no
  // longer valid.
  Maps().temporaryWindows.erase(window);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  if (window != nullptr) {
    auto& windows = Maps().windows;
    auto it = windows.find(window);
    // Removes the entry only if it points to this object, so a stale object can't unmap the one
    // attached now.
    if (it != windows.end() && it->second == this) windows.erase(it);
  }
  m_hWnd = nullptr;
  return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
  if (!Attach(window)) return FALSE;
  PreSubclassWindow();
  // Attaching and PreSubclassWindow come before the procedure swap; the old procedure is kept for
  // DefWindowProc.
  m_pfnSuper = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameworkWindowProc)));
  // Keeping FrameworkWindowProc as the super procedure would make DefWindowProc call back into
  // this object's WindowProc endlessly; null sends it to DefWindowProcA instead.
  if (m_pfnSuper == &FrameworkWindowProc) m_pfnSuper = nullptr;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (parent == nullptr) return FALSE;
  HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return control != nullptr ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == nullptr) return nullptr;
  if (m_pfnSuper != nullptr) SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* context) {
  // WS_CHILD is always added, so Create makes child windows only; CreateEx is the way to make
  // popups.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* context) {
  if (m_hWnd != nullptr) return FALSE;
  // Armed immediately before CreateWindowExA so the hook catches this window and no other.
  HookNextWindowCreation(this);
  // The rectangle's right and bottom are turned into a width and height: (10, 20, 110, 70) gives
  // 100 by 50.
  HWND window = CreateWindowExA(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, context);
  // If the hook never fired, it is disarmed here so it can't catch an unrelated later window.
  if (Maps().creating == this) {
    Maps().creating = nullptr;
    vexmira::ui::SetCreationHook({});
  }
  if (window == nullptr) {
    // Clears any attachment the hook made before creation failed.
    Detach();
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return PostMessageA(m_hWnd, message, wParam, lParam);
}
void CWnd::SetWindowText(const char* text) { SetWindowTextA(m_hWnd, text); }
int CWnd::GetWindowText(char* buffer, int size) const { return GetWindowTextA(m_hWnd, buffer, size); }
void CWnd::GetWindowText(std::string& text) const {
  const int length = GetWindowTextLengthA(m_hWnd);
  // Room for the text plus its terminator; the string is then cut to the count actually copied,
  // clamped at 0.
  text.assign(static_cast<size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(m_hWnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(0, copied)));
}
int CWnd::GetWindowTextLength() const { return GetWindowTextLengthA(m_hWnd); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(const RECT* rect, HRGN region, UINT flags) { return ::RedrawWindow(m_hWnd, rect, region, flags); }
void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::ClientToScreen(POINT* point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ClientToScreen(RECT* rect) const {
  ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2);
}
void CWnd::ScreenToClient(POINT* point) const { ::ScreenToClient(m_hWnd, point); }
void CWnd::ScreenToClient(RECT* rect) const {
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
}
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
  ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter != nullptr ? insertAfter->m_hWnd : nullptr, x, y, width, height, flags);
}
int CWnd::SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  const DWORD style = GetStyle();
  const DWORD next = (style & ~remove) | add;
  // Returns FALSE and writes nothing when the bits are already as asked. For example, style 0x5
  // with remove 0x1 and add 0x4 gives 0x4.
  if (next == style) return FALSE;
  SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(next));
  // A nonzero flags value also applies the change through SetWindowPos without moving, sizing,
  // reordering or activating the window.
  if (flags != 0) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  const DWORD style = GetExStyle();
  const DWORD next = (style & ~remove) | add;
  if (next == style) return FALSE;
  SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(next));
  if (flags != 0) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
void CWnd::CenterWindow(CWnd* alternateOwner) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND around = alternateOwner != nullptr ? alternateOwner->m_hWnd : ::GetParent(m_hWnd);
  if (around != nullptr && (GetStyle() & WS_CHILD) == 0) ::GetWindowRect(around, &area);
  RECT mine;
  ::GetWindowRect(m_hWnd, &mine);
  // Centres inside the area: a screen 1920 wide and a window 400 wide give x = 0 + (1920 - 400) /
  // 2 = 760.
  const int x = area.left + ((area.right - area.left) - (mine.right - mine.left)) / 2;
  const int y = area.top + ((area.bottom - area.top) - (mine.bottom - mine.top)) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
// The wrapper is temporary; pair each call with ReleaseDC, which detaches it, removes it from the
// map and releases the handle.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) {
  if (dc == nullptr) return 0;
  // Detached first, so the handle is still in hand for the release after the wrapper is erased.
  HDC handle = dc->Detach();
  Maps().temporaryDcs.erase(handle);
  return ::ReleaseDC(m_hWnd, handle);
}
CMenu* CWnd::GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }
HICON CWnd::SetIcon(HICON icon, BOOL big) {
  return reinterpret_cast<HICON>(SendMessageA(m_hWnd, WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}
HICON CWnd::GetIcon(BOOL big) const {
  return reinterpret_cast<HICON>(SendMessageA(m_hWnd, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
}
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT milliseconds, TIMERPROC procedure) {
  return ::SetTimer(m_hWnd, id, milliseconds, procedure);
}
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  return MessageBoxA(m_hWnd, text, caption != nullptr ? caption : AfxGetAppName(), type);
}
void CWnd::SetDlgItemText(int id, const char* text) { SetDlgItemTextA(m_hWnd, id, text); }
int CWnd::GetDlgItemText(int id, std::string& text) const {
  CWnd* item = GetDlgItem(id);
  if (item == nullptr) {
    text.clear();
    return 0;
  }
  item->GetWindowText(text);
  return static_cast<int>(text.size());
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Map handlers come first; any message they don't claim goes to the previous procedure or to the
  // default one.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // m_pfnSuper is the procedure the window had before subclassing; without it the system default
  // is used.
  if (m_pfnSuper != nullptr) return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  const auto& current = Maps().current;
  // Outside any handler there is no message to replay, so the result is 0.
  if (current.empty()) return 0;
  const MSG& m = current.back();
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

bool CWnd::ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  CWnd* control = FromHandlePermanent(child);
  // The parent itself is skipped, so it never treats its own record as reflected.
  if (control == nullptr || control == this) return false;
  return control->OnChildNotify(message, wParam, lParam, &result) != FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  using Kind = MessageMapEntry::Kind;
  const MessageMapEntry* entry = nullptr;
  // Reflected records match by code alone, since the control's id means nothing in its own map.
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    entry = vexmira::framework::FindEntry(GetMessageMap(), [header](const MessageMapEntry& e) {
      return e.kind == Kind::NotifyReflect && e.code == header->code;
    });
  } else if (message == WM_COMMAND) {
    const UINT code = HIWORD(wParam);
    entry = vexmira::framework::FindEntry(GetMessageMap(), [code](const MessageMapEntry& e) {
      return e.kind == Kind::ControlReflect && e.code == code;
    });
  }
  if (entry == nullptr) return FALSE;
  LRESULT r = 0;
  const bool handled = entry->invoke(*this, wParam, lParam, r);
  // result is left alone unless the entry handled the message.
  if (handled && result != nullptr) *result = r;
  return handled ? TRUE : FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  using Kind = MessageMapEntry::Kind;
  LRESULT ignored = 0;
  // For control notifications lParam is the control's handle; menu and accelerator commands carry
  // 0 and skip reflection.
  if (lParam != 0 && ReflectToChild(reinterpret_cast<HWND>(lParam), WM_COMMAND, wParam, lParam, ignored)) return TRUE;
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  const MessageMapEntry* entry = vexmira::framework::FindEntry(GetMessageMap(), [id, code](const MessageMapEntry& e) {
    switch (e.kind) {
      case Kind::Command:
      case Kind::CommandRange:
        // Command entries need notification code 0. A click on id 1002 (BN_CLICKED is 0) can match
        // OnCommand(1002) or OnControl(BN_CLICKED, 1002), whichever is found first.
        return code == 0 && id >= e.firstId && id <= e.lastId;
      case Kind::Control:
        return code == e.code && id == e.firstId;
      default:
        return false;
    }
  });
  if (entry == nullptr) return FALSE;
  // The handler's result is not passed on, so a handled WM_COMMAND returns 0 from OnWndMsg.
  return entry->invoke(*this, wParam, lParam, ignored) ? TRUE : FALSE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  using Kind = MessageMapEntry::Kind;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header == nullptr) return FALSE;
  LRESULT r = 0;
  // The control gets the record first, with its id as wParam. If it handles the record, the
  // parent's map is not searched.
  if (ReflectToChild(header->hwndFrom, WM_NOTIFY, static_cast<WPARAM>(header->idFrom), lParam, r)) {
    if (result != nullptr) *result = r;
    return TRUE;
  }
  const MessageMapEntry* entry = vexmira::framework::FindEntry(GetMessageMap(), [header](const MessageMapEntry& e) {
    return e.kind == Kind::Notify && e.code == header->code && header->idFrom >= e.firstId && header->idFrom <= e.lastId;
  });
  if (entry == nullptr) return FALSE;
  const bool handled = entry->invoke(*this, static_cast<WPARAM>(header->idFrom), lParam, r);
  if (handled && result != nullptr) *result = r;
  return handled ? TRUE : FALSE;
}

bool CWnd::DispatchThroughMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const MessageMapEntry* entry = vexmira::framework::FindEntry(GetMessageMap(), [message](const MessageMapEntry& e) {
    return e.kind == MessageMapEntry::Kind::Message && e.message == message;
  });
  return entry != nullptr && entry->invoke(*this, wParam, lParam, result);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT r = 0;
  bool handled = false;
  switch (message) {
    case WM_COMMAND:
      handled = OnCommand(wParam, lParam) != FALSE;
      break;
    case WM_NOTIFY:
      handled = OnNotify(wParam, lParam, &r) != FALSE;
      break;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Owner-drawn items go to the control's object first; when it draws them, the result is
      // TRUE.
      if (item != nullptr && ReflectToChild(item->hwndItem, message, wParam, lParam, r)) {
        handled = true;
        r = TRUE;
      }
      break;
    }
    // WM_MEASUREITEM has no reflection and goes only to the map.
    case WM_MEASUREITEM:
      break;
    default:
      break;
  }
  // Any message not handled above, including a WM_COMMAND or WM_NOTIFY nobody claimed, is also
  // tried against the Message entries.
  if (!handled) handled = DispatchThroughMap(message, wParam, lParam, r);
  if (handled && result != nullptr) *result = r;
  return handled ? TRUE : FALSE;
}

void CWnd::PreSubclassWindow() {}
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
void CWnd::PostNcDestroy() {}

const MessageMap& CWnd::ClassMessageMap() {
  // The root map: it has no entries and a null base, so every lookup ends here.
  static const MessageMap map;
  return map;
}

// Default handlers for derived classes: each replays the current message to the previous
// procedure, and those that return a value pass on what it returned.
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnDestroy() { Default(); }
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
