#pragma once
// The notification areas Linux desktops offer (private to this folder).

#include <memory>
#include <string>

#include "platform/shell_tray/notify_icon.h"

namespace vexmira::shell_tray {

// A StatusNotifierItem registered with the session bus's
// org.kde.StatusNotifierWatcher; null (with the reason in `why`) when there
// is no session bus or no watcher, or the watcher refuses it.
std::unique_ptr<TrayIcon> CreateStatusNotifierItem(const TrayIconRequest& request, std::string& why);

// An XEmbed tray icon docked with the system-tray manager of $DISPLAY's
// screen; null (with the reason in `why`) when no manager owns the
// selection or it does not dock the icon.
std::unique_ptr<TrayIcon> CreateXEmbedTrayIcon(const TrayIconRequest& request, std::string& why);

}  // namespace vexmira::shell_tray
