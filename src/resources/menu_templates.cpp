#include "resources/menu_templates.h"

#include "resources/resource_ids.h"

namespace vexmira::resources {

namespace {

using vexmira::ui::MenuTemplateItem;

MenuTemplateItem Item(const char* text, int id) {
  MenuTemplateItem item;
  item.text = text;
  item.id = static_cast<UINT>(id);
  return item;
}

// The single popup a menu resource of this program holds.
std::vector<MenuTemplateItem> OnePopup(const char* title, std::vector<MenuTemplateItem> items) {
  MenuTemplateItem popup;
  popup.text = title;
  popup.isPopup = true;
  popup.popup = std::move(items);
  return {std::move(popup)};
}

}  // namespace

std::vector<MenuTemplateItem> FileOpenMenuTemplate() {
  // Audio files have a command of their own but no entry of the template's
  // own; they get the third.
  return OnePopup("File", {Item("Video File...", ID_FILE_VIDEO), Item("Image File...", ID_FILE_IMAGE),
                           Item("Audio File...", ID_FILE_AUDIO)});
}

std::vector<MenuTemplateItem> TrayMenuTemplate() {
  return OnePopup("Tray", {Item("&Restore", ID_TRAY_RESTORE), Item("E&xit", ID_TRAY_EXIT)});
}

}  // namespace vexmira::resources
