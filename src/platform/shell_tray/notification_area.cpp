// Shell_NotifyIconA: the icons this process shows, each on the notification
// area that took it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/shell_tray/notify_icon.h"
#include "platform/shell_tray/tray_backends.h"
#include "platform/ui/desktop.h"
#include "platform/ui/window_functions.h"

namespace vexmira::shell_tray {

namespace {

// VEXMIRA_TRAY: which notification areas may be used.
struct Choice {
  bool statusNotifier = true;
  bool xembed = true;
};

// Unset, empty and "auto" allow both areas, "sni" or "xembed" allow one, and "none" allows
// neither, so every NIM_ADD fails. Any other value is reported on stderr and treated like "auto".
Choice ChoiceFromEnvironment() {
  const char* value = std::getenv("VEXMIRA_TRAY");
  const std::string name = value != nullptr ? value : "";
  if (name.empty() || name == "auto") return {};
  if (name == "sni") return {true, false};
  if (name == "xembed") return {false, true};
  if (name == "none") return {false, false};
  std::fprintf(stderr, "vexmira: unknown VEXMIRA_TRAY '%s'; trying every notification area\n", name.c_str());
  return {};
}

// XEmbed needs an X display, so it is tried only when the desktop's presenter is named "x11".
bool WindowsAreOnX11() {
  auto& desktop = ui::Desktop::Instance();
  return desktop.HasPresenter() && desktop.Presenter().Name() == "x11";
}

// The variable is read again on each call, so a change applies to the next icon made.
std::unique_ptr<TrayIcon> DesktopTrayIcon(const TrayIconRequest& request) {
  const Choice choice = ChoiceFromEnvironment();
  std::string why;
  if (choice.statusNotifier) {
    if (auto icon = CreateStatusNotifierItem(request, why)) return icon;
  }
  if (choice.xembed && WindowsAreOnX11()) {
    if (auto icon = CreateXEmbedTrayIcon(request, why)) return icon;
  }
  return nullptr;
}

// The icons of this process by window and id, and where new ones go.
class NotificationArea {
 public:
  // One instance per process, built on first use; it takes no lock.
  static NotificationArea& Instance() {
    static NotificationArea area;
    return area;
  }

  BOOL Add(const NOTIFYICONDATAA& data) {
    const Key key{data.hWnd, data.uID};
    // A pair already shown is refused before the window is checked, and a failed backend leaves no
    // entry.
    if (icons_.contains(key) || !IsWindow(data.hWnd)) return FALSE;
    auto icon = Make(RequestOf(data));
    if (!icon) return FALSE;
    icons_.emplace(key, Shown{std::move(icon), RequestOf(data)});
    return TRUE;
  }

  BOOL Modify(const NOTIFYICONDATAA& data) {
    auto it = icons_.find(Key{data.hWnd, data.uID});
    if (it == icons_.end()) return FALSE;
    // Starting from the stored request means only the fields named in uFlags change.
    TrayIconRequest request = it->second.request;
    if (data.uFlags & NIF_MESSAGE) request.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) request.icon = data.hIcon;
    if (data.uFlags & NIF_TIP) request.tip = TipOf(data);
    // The old icon goes first: a StatusNotifierItem's bus name is built from pid, window and id,
    // so the replacement asks for the very name the old one held.
    it->second.icon.reset();
    it->second.icon = Make(request);
    if (!it->second.icon) {
      // A failed replacement drops the pair, so a later NIM_ADD can show it again.
      icons_.erase(it);
      return FALSE;
    }
    it->second.request = request;
    return TRUE;
  }

  BOOL Delete(const NOTIFYICONDATAA& data) { return icons_.erase(Key{data.hWnd, data.uID}) > 0 ? TRUE : FALSE; }

  void UseFactory(TrayIconFactory factory) { factory_ = std::move(factory); }

 private:
  using Key = std::pair<HWND, UINT>;
  struct Shown {
    std::unique_ptr<TrayIcon> icon;
    TrayIconRequest request;
  };

  static std::string TipOf(const NOTIFYICONDATAA& data) {
    // szTip need not end in NUL; strnlen stops at its 64 bytes.
    return std::string(data.szTip, strnlen(data.szTip, sizeof data.szTip));
  }

  // Fields not named in uFlags keep their defaults: message 0 reports no clicks and a null icon
  // shows an empty one.
  static TrayIconRequest RequestOf(const NOTIFYICONDATAA& data) {
    TrayIconRequest request;
    request.window = data.hWnd;
    request.id = data.uID;
    if (data.uFlags & NIF_MESSAGE) request.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) request.icon = data.hIcon;
    if (data.uFlags & NIF_TIP) request.tip = TipOf(data);
    return request;
  }

  std::unique_ptr<TrayIcon> Make(const TrayIconRequest& request) const {
    return factory_ ? factory_(request) : DesktopTrayIcon(request);
  }

  TrayIconFactory factory_;
  std::map<Key, Shown> icons_;
};

}  // namespace

void UseTrayIconFactory(TrayIconFactory factory) { NotificationArea::Instance().UseFactory(std::move(factory)); }

}  // namespace vexmira::shell_tray

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
  using vexmira::shell_tray::NotificationArea;
  if (data == nullptr) return FALSE;
  // Only a cbSize of 88 or this struct's size is read; anything else fails before the message is
  // looked at.
  if (data->cbSize != NOTIFYICONDATAA_V1_SIZE && data->cbSize != sizeof(NOTIFYICONDATAA)) return FALSE;
  switch (message) {
    case NIM_ADD:
      return NotificationArea::Instance().Add(*data);
    case NIM_MODIFY:
      return NotificationArea::Instance().Modify(*data);
    case NIM_DELETE:
      return NotificationArea::Instance().Delete(*data);
    default:
      return FALSE;
  }
}
