// Popup menus on screen: the menu window class and TrackPopupMenu's modal
// loop.

#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/ui/controls/builtin_classes.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/input_functions.h"
#include "platform/ui/menu_functions.h"
#include "platform/ui/menus/menu_model.h"
#include "platform/ui/paint_functions.h"

namespace vexmira::ui {

namespace {

// Left column reserved for the check mark, right column for the sub-popup arrow.
constexpr int kCheckColumn = 20;
constexpr int kArrowColumn = 20;
constexpr int kSeparatorHeight = 8;

struct MenuWindowData : WindowExtension {
  HMENU menu = nullptr;
  // Index of the highlighted row in the menu's items, or -1 for none.
  int hot = -1;
};

MenuWindowData& Data(HWND w) { return ControlData<MenuWindowData>(w); }

HFONT MenuFont() { return DefaultControlFont(); }
int ItemHeight() { return TextHeight(MenuFont()) + 8; }

bool IsSeparator(const MenuItem& item) { return (item.flags & MF_SEPARATOR) != 0; }
bool IsDisabled(const MenuItem& item) { return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0; }

// Rows stack from y = 2 with a 2-pixel inset on each side, in the same order as the items, so
// rects[k] is items[k]. With a row height of 20, the items string, separator, string get tops 2,
// 22 and 30.
std::vector<RECT> ItemRects(HMENU handle, int width) {
  std::vector<RECT> rects;
  Menu* menu = FindMenu(handle);
  if (menu == nullptr) return rects;
  int y = 2;
  for (const MenuItem& item : menu->items) {
    const int h = IsSeparator(item) ? kSeparatorHeight : ItemHeight();
    rects.push_back(RECT{2, y, width - 2, y + h});
    y += h;
  }
  return rects;
}

// Height starts at 4 for the 2-pixel top and bottom margins, and width starts at a minimum of 80.
// A tab shortcut adds a 24-pixel gap plus its own width. Example: label 50 and shortcut 30 give 50
// + 24 + 30 + 20 + 20 + 8 = 152.
SIZE MenuSize(HMENU handle) {
  Menu* menu = FindMenu(handle);
  int width = 80;
  int height = 4;
  if (menu == nullptr) return SIZE{width, height};
  for (const MenuItem& item : menu->items) {
    if (IsSeparator(item)) {
      height += kSeparatorHeight;
      continue;
    }
    height += ItemHeight();
    const size_t tab = item.text.find('\t');
    int w = TextWidth(MenuFont(), MenuLabel(item.text));
    if (tab != std::string::npos) w += 24 + TextWidth(MenuFont(), item.text.substr(tab + 1));
    width = std::max(width, w + kCheckColumn + kArrowColumn + 8);
  }
  return SIZE{width, height};
}

void PaintMenu(HWND w, HDC dc) {
  MenuWindowData& d = Data(w);
  RECT client;
  GetClientRect(w, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  Menu* menu = FindMenu(d.menu);
  if (menu == nullptr) return;
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  // Uses the same layout as hit-testing in Locate, so what is drawn lines up with what is clicked.
  const std::vector<RECT> rects = ItemRects(d.menu, client.right);
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    RECT r = rects[i];
    if (IsSeparator(item)) {
      RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2 + 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    const bool hot = static_cast<int>(i) == d.hot;
    if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(IsDisabled(item) ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    if (item.flags & MF_CHECKED) {
      // The check mark is drawn as two line segments with a temporary pen, which is deselected and
      // deleted before the next row.
      HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      const int cy = (r.top + r.bottom) / 2;
      MoveToEx(dc, r.left + 5, cy, nullptr);
      LineTo(dc, r.left + 8, cy + 3);
      LineTo(dc, r.left + 14, cy - 4);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    }
    RECT text{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
    const size_t tab = item.text.find('\t');
    // The label part is drawn without DT_NOPREFIX so its '&' marks are handled as prefixes, while
    // the shortcut after the tab is drawn right-aligned and literally.
    DrawTextA(dc, item.text.substr(0, tab).c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (tab != std::string::npos)
      DrawTextA(dc, item.text.substr(tab + 1).c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (item.popup != nullptr) {
      const int cx = r.right - kArrowColumn / 2;
      const int cy = (r.top + r.bottom) / 2;
      const POINT arrow[3] = {{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}};
      HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
      Polygon(dc, arrow, 3);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
    }
  }
  SelectObject(dc, oldFont);
}

// State of one TrackPopupMenu call. `done` ends the loop, and `chosen` stays 0 when nothing is
// picked. `pressedInside`, `moved` and `start` decide whether a button release picks an item.
struct Session {
  HWND owner = nullptr;
  UINT flags = 0;
  bool done = false;
  UINT chosen = 0;
  std::vector<HWND> windows;  // the root menu first, open sub-popups after it
  bool pressedInside = false;
  bool moved = false;
  POINT start{};
};

HWND OpenMenuWindow(Session& s, HMENU menu, int x, int y, UINT align) {
  // Sent before measuring, so changes the owner makes to the items are reflected in the size.
  SendMessageA(s.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
               MAKELPARAM(0, (s.flags & TPM_SYSTEMMENU) ? 1 : 0));
  const SIZE size = MenuSize(menu);
  if (align & TPM_RIGHTALIGN) x -= size.cx;
  if (align & TPM_CENTERALIGN) x -= size.cx / 2;
  if (align & TPM_BOTTOMALIGN) y -= size.cy;
  if (align & TPM_VCENTERALIGN) y -= size.cy / 2;
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  // Keeps the window on screen: on a screen 800 wide, a menu 152 wide requested at x = 750 moves
  // to x = 648.
  x = std::clamp(x, 0, std::max(0, screenW - static_cast<int>(size.cx)));
  y = std::clamp(y, 0, std::max(0, screenH - static_cast<int>(size.cy)));
  HWND w = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "#32768", "", WS_POPUP | WS_BORDER, x, y,
                           size.cx, size.cy, s.owner, nullptr, nullptr, nullptr);
  if (w == nullptr) return nullptr;
  Data(w).menu = menu;
  ShowWindow(w, SW_SHOWNA);
  SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The new window becomes the deepest level.
  s.windows.push_back(w);
  return w;
}

// Destroys every window deeper than `level`; level 0 leaves only the root open.
void CloseAfter(Session& s, size_t level) {
  while (s.windows.size() > level + 1) {
    DestroyWindow(s.windows.back());
    s.windows.pop_back();
  }
}

// The menu window (level) and item under a screen point.
bool Locate(const Session& s, POINT screen, size_t& level, int& item) {
  // Searches from the deepest level, since sub-popups overlap their parents and the topmost one
  // should win. `item` stays -1 for a point in a margin.
  for (size_t i = s.windows.size(); i-- > 0;) {
    HWND w = s.windows[i];
    RECT r;
    GetWindowRect(w, &r);
    if (!PtInRect(&r, screen)) continue;
    level = i;
    POINT client = screen;
    ScreenToClient(w, &client);
    item = -1;
    const std::vector<RECT> rects = ItemRects(Data(w).menu, RectWidth(r));
    for (size_t k = 0; k < rects.size(); ++k)
      if (PtInRect(&rects[k], client)) item = static_cast<int>(k);
    return true;
  }
  return false;
}

void SetHot(Session& s, size_t level, int item) {
  HWND w = s.windows[level];
  MenuWindowData& d = Data(w);
  // Returns early when nothing changed, so mouse moves within one row do not resend WM_MENUSELECT.
  if (d.hot == item) return;
  d.hot = item;
  Repaint(w);
  Menu* menu = FindMenu(d.menu);
  if (menu != nullptr && item >= 0) {
    const MenuItem& it = menu->items[static_cast<size_t>(item)];
    const UINT state = (it.flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED)) | (it.popup ? MF_POPUP : 0u);
    // The low word holds the position for a popup item and the command id otherwise; the high word
    // holds the state bits.
    SendMessageA(s.owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(it.popup ? item : static_cast<int>(it.id)), static_cast<WORD>(state)),
                 reinterpret_cast<LPARAM>(d.menu));
  }
}

void OpenSubmenu(Session& s, size_t level, int item) {
  HWND w = s.windows[level];
  Menu* menu = FindMenu(Data(w).menu);
  if (menu == nullptr || item < 0) return;
  const MenuItem& it = menu->items[static_cast<size_t>(item)];
  if (it.popup == nullptr || IsDisabled(it)) return;
  // Leaves an already-open copy of this popup alone, so hovering over its row does not rebuild it.
  if (s.windows.size() > level + 1 && Data(s.windows[level + 1]).menu == it.popup) return;
  CloseAfter(s, level);
  RECT r;
  GetWindowRect(w, &r);
  const std::vector<RECT> rects = ItemRects(Data(w).menu, RectWidth(r));
  // Opens the popup beside the parent window, level with the item's row.
  OpenMenuWindow(s, it.popup, r.right - 2, r.top + rects[static_cast<size_t>(item)].top - 2, 0);
}

void Choose(Session& s, size_t level, int item) {
  Menu* menu = FindMenu(Data(s.windows[level]).menu);
  if (menu == nullptr || item < 0) return;
  const MenuItem& it = menu->items[static_cast<size_t>(item)];
  if (IsSeparator(it) || IsDisabled(it)) return;
  // A popup item opens its submenu and highlights its first row instead of ending the loop.
  if (it.popup != nullptr) {
    OpenSubmenu(s, level, item);
    if (s.windows.size() > level + 1) SetHot(s, level + 1, 0);
    return;
  }
  s.chosen = it.id;
  s.done = true;
}

// Acts on the deepest open window and wraps around, skipping separators for at most n steps. With
// n = 4 and hot 3, moving down gives 0. With no hot row, down starts at 0 and up at n - 1.
void MoveHot(Session& s, int direction) {
  const size_t level = s.windows.size() - 1;
  Menu* menu = FindMenu(Data(s.windows[level]).menu);
  if (menu == nullptr || menu->items.empty()) return;
  const int n = static_cast<int>(menu->items.size());
  int at = Data(s.windows[level]).hot;
  for (int step = 0; step < n; ++step) {
    at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
    if (!IsSeparator(menu->items[static_cast<size_t>(at)])) break;
  }
  SetHot(s, level, at);
}

void HandleKey(Session& s, WPARAM key) {
  const size_t level = s.windows.size() - 1;
  switch (key) {
    case VK_ESCAPE:
      // Escape at the root ends the loop with nothing chosen; deeper, it closes only the deepest
      // popup.
      if (level == 0) {
        s.done = true;
      } else {
        CloseAfter(s, level - 1);
      }
      break;
    case VK_UP:
      MoveHot(s, -1);
      break;
    case VK_DOWN:
      MoveHot(s, 1);
      break;
    case VK_RIGHT:
      OpenSubmenu(s, level, Data(s.windows[level]).hot);
      if (s.windows.size() > level + 1) SetHot(s, level + 1, 0);
      break;
    case VK_LEFT:
      if (level > 0) CloseAfter(s, level - 1);
      break;
    case VK_RETURN:
      Choose(s, level, Data(s.windows[level]).hot);
      break;
    default:
      break;
  }
}

// Compares the character after each item's first '&' without regard to case; the first match is
// highlighted and chosen, so a popup item opens instead of ending the loop.
void HandleCharacter(Session& s, WPARAM ch) {
  const size_t level = s.windows.size() - 1;
  Menu* menu = FindMenu(Data(s.windows[level]).menu);
  if (menu == nullptr) return;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const std::string& text = menu->items[i].text;
    const size_t amp = text.find('&');
    if (amp != std::string::npos && amp + 1 < text.size() &&
        std::tolower(static_cast<unsigned char>(text[amp + 1])) == std::tolower(static_cast<int>(ch))) {
      SetHot(s, level, static_cast<int>(i));
      Choose(s, level, static_cast<int>(i));
      return;
    }
  }
}

void HandleMouse(Session& s, const MSG& m) {
  size_t level = 0;
  int item = -1;
  const bool inside = Locate(s, m.pt, level, item);
  const bool rightAllowed = (s.flags & TPM_RIGHTBUTTON) != 0;
  switch (m.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      // Movement of more than 2 pixels from the start point counts as a drag.
      if (std::abs(m.pt.x - s.start.x) > 2 || std::abs(m.pt.y - s.start.y) > 2) s.moved = true;
      if (!inside) return;
      // Separators cannot become the hot row.
      if (item >= 0 && IsSeparator(FindMenu(Data(s.windows[level]).menu)->items[static_cast<size_t>(item)])) item = -1;
      SetHot(s, level, item);
      if (item >= 0) {
        OpenSubmenu(s, level, item);
        Menu* menu = FindMenu(Data(s.windows[level]).menu);
        // Hovering a command row closes any popup opened from a sibling.
        if (menu->items[static_cast<size_t>(item)].popup == nullptr) CloseAfter(s, level);
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      if (!inside) {
        s.done = true;  // a press outside dismisses the menu
        return;
      }
      s.pressedInside = true;
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_NCLBUTTONUP:
      if (m.message == WM_RBUTTONUP && !rightAllowed) return;
      // A release picks an item only after a press inside a menu window or a drag, so the release
      // of the click that opened the menu does not choose the item under it. Choose also ignores
      // an item of -1.
      if (!inside || (!s.pressedInside && !s.moved)) return;
      Choose(s, level, item);
      return;
    default:
      return;
  }
}

bool IsMouse(UINT m) {
  return (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL) || (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONUP);
}

// Produces a flat list such as "File/Open|File/Save|Exit": popup labels become path prefixes, and
// separators are skipped.
void CollectLabels(HMENU handle, const std::string& prefix, std::string& out) {
  Menu* menu = FindMenu(handle);
  if (menu == nullptr) return;
  for (const MenuItem& item : menu->items) {
    if (IsSeparator(item)) continue;
    const std::string label = prefix + MenuLabel(item.text);
    if (item.popup != nullptr) {
      CollectLabels(item.popup, label + "/", out);
    } else {
      if (!out.empty()) out += '|';
      out += label;
    }
  }
}

// The scripted choice: a command id, an item's text, or none.
std::optional<UINT> ScriptedChoice(HMENU handle, const std::string& answer) {
  // An answer that parses fully as a decimal number is looked up by command anywhere in the tree.
  // Any other answer is matched against each item's shown label or raw text, depth first. So
  // "Open" matches "&Open\tCtrl+O". Disabled items never match.
  if (answer == "cancel" || answer.empty()) return std::nullopt;
  char* end = nullptr;
  const unsigned long id = std::strtoul(answer.c_str(), &end, 10);
  if (end != answer.c_str() && *end == '\0') {
    if (MenuItem* item = FindMenuItem(handle, static_cast<UINT>(id), MF_BYCOMMAND); item != nullptr && !IsDisabled(*item))
      return item->id;
    return std::nullopt;
  }
  Menu* menu = FindMenu(handle);
  if (menu == nullptr) return std::nullopt;
  for (const MenuItem& item : menu->items) {
    if (IsSeparator(item)) continue;
    if (item.popup != nullptr) {
      if (auto found = ScriptedChoice(item.popup, answer)) return found;
    } else if (!IsDisabled(item) && (MenuLabel(item.text) == answer || item.text == answer)) {
      return item.id;
    }
  }
  return std::nullopt;
}

BOOL Deliver(HWND owner, UINT flags, UINT chosen) {
  // With TPM_RETURNCMD, the id itself is returned (0 for none) and nothing is posted.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen == 0) return FALSE;
  if ((flags & TPM_NONOTIFY) == 0 && IsWindow(owner))
    PostMessageA(owner, (flags & TPM_SYSTEMMENU) ? WM_SYSCOMMAND : WM_COMMAND, chosen, 0);
  return TRUE;
}

}  // namespace

LRESULT PopupMenuProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Skipped because PaintMenu fills the whole client area itself.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return PaintControl(w, PaintMenu);
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE
    default:
      return DefWindowProcA(w, message, wParam, lParam);
  }
}

}  // namespace vexmira::ui

using namespace vexmira::ui;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  // With a dialog script active, no window is shown: the labels are logged, and the script's
  // answer picks the command.
  if (FindMenu(menu) == nullptr || !IsWindow(owner)) return FALSE;
  if (DialogScript* script = DialogScript::Active()) {
    std::string labels;
    CollectLabels(menu, "", labels);
    const std::optional<std::string> answer = script->Take("menu");
    const std::optional<UINT> chosen = answer ? ScriptedChoice(menu, *answer) : std::nullopt;
    script->Log("menu", {labels}, chosen ? std::to_string(*chosen) : std::string("CANCEL"));
    return Deliver(owner, flags, chosen.value_or(0));
  }
  Session s;
  s.owner = owner;
  s.flags = flags;
  GetCursorPos(&s.start);
  SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
  HWND root = OpenMenuWindow(s, menu, x, y, flags);
  if (root == nullptr) return FALSE;
  SetCapture(root);
  auto& desktop = Desktop::Instance();
  if (Window* r = Any(root); r != nullptr && r->store) desktop.Presenter().GrabPointer(r->store->presenterSurface);
  while (!s.done) {
    // Losing capture, for example through EndMenu, or losing the owner ends the loop.
    if (GetCapture() != root || !IsWindow(owner)) break;
    MSG m;
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      // Reposts the quit message so an outer message loop still receives it.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (IsMouse(m.message)) {
      HandleMouse(s, m);
    } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      HandleKey(s, m.wParam);
    } else if (m.message == WM_CHAR) {
      HandleCharacter(s, m.wParam);
    } else if (m.message != WM_KEYUP && m.message != WM_SYSKEYUP && m.message != WM_SYSCHAR) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // Teardown runs before Deliver, so any command is posted only after every menu window is gone
  // and the owner has received WM_EXITMENULOOP.
  if (desktop.HasPresenter()) desktop.Presenter().UngrabPointer();
  if (GetCapture() == root) ReleaseCapture();
  CloseAfter(s, 0);
  if (IsWindow(root)) DestroyWindow(root);
  if (IsWindow(owner)) SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
  return Deliver(owner, flags, s.chosen);
}

BOOL EndMenu() {
  HWND capture = GetCapture();
  if (capture == nullptr) return FALSE;
  char name[16];
  GetClassNameA(capture, name, sizeof name);
  // Acts only when capture is held by a window of the popup menu class; releasing capture makes
  // TrackPopupMenu's loop stop at its next check.
  if (std::string(name) != "#32768") return FALSE;
  ReleaseCapture();
  return TRUE;
}
