#pragma once
// The menus of the program's resources.

#include <vector>

#include "platform/ui/menu_functions.h"

namespace vexmira::resources {

// IDR_FILE_OPEN_MENU: one popup, "Video File..." and "Image File...".
std::vector<vexmira::ui::MenuTemplateItem> FileOpenMenuTemplate();
// IDR_TRAY_MENU: one popup, "&Restore" and "E&xit".
std::vector<vexmira::ui::MenuTemplateItem> TrayMenuTemplate();

}  // namespace vexmira::resources
