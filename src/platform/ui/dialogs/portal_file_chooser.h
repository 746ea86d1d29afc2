#pragma once
// The file dialogs through the desktop's own file chooser (the XDG desktop
// portal), when the session has one.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/file_dialog.h"

namespace vexmira::ui {

struct PortalChoice {
  std::optional<std::string> path;     // nullopt: cancelled
  std::optional<DWORD> filterIndex;    // 1-based, when the user changed it
};

// Shows the portal's chooser for `request` (its filters, folder, name and
// owner window) and waits for it while this thread keeps handling its
// messages; the owner is disabled meanwhile, as under any modal dialog. A
// WM_QUIT that arrives closes the chooser (cancelled) and is posted again.
// nullopt when the session has no portal or it could not show a chooser:
// the caller then shows its own dialog.
std::optional<PortalChoice> ChooseWithPortal(const OPENFILENAMEA& request, bool save, const std::string& title);

// The request's filter pairs, for the chooser: each description with its
// patterns.
struct FilterPair {
  std::string description;
  std::vector<std::string> patterns;
};
std::vector<FilterPair> FilterPairs(const OPENFILENAMEA& request);

}  // namespace vexmira::ui
