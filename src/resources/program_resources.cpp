#include "resources/program_resources.h"

#include <mutex>

#include "platform/gfx/load_image.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/menu_functions.h"
#include "resources/embedded_images.h"
#include "resources/main_dialog_template.h"
#include "resources/menu_templates.h"
#include "resources/resource_ids.h"

namespace {

void RegisterAll() {
  namespace embedded = vexmira::resources::embedded;
  using vexmira::resources::FileOpenMenuTemplate;
  using vexmira::resources::MainDialogTemplate;
  using vexmira::resources::TrayMenuTemplate;

  vexmira::ui::RegisterDialogResource(static_cast<WORD>(IDD_VEXMIRA_DIALOG), MainDialogTemplate());
  vexmira::ui::RegisterMenuResource(static_cast<WORD>(IDR_FILE_OPEN_MENU), FileOpenMenuTemplate());
  vexmira::ui::RegisterMenuResource(static_cast<WORD>(IDR_TRAY_MENU), TrayMenuTemplate());

  RegisterBitmapResource(static_cast<WORD>(IDB_IDLE_PICTURE), embedded::IdlePicture());
  RegisterBitmapResource(static_cast<WORD>(IDB_SKIN_BACKGROUND), embedded::SkinBackground());
  RegisterBitmapResource(static_cast<WORD>(IDB_VIDEO_AREA), embedded::VideoArea());

  for (const auto image : {embedded::ProgramIcon16(), embedded::ProgramIcon32(), embedded::ProgramIcon48(),
                           embedded::ProgramIcon64()})
    RegisterIconImage(static_cast<WORD>(IDR_MAINFRAME), image);
}

}  // namespace

void RegisterProgramResources() {
  static std::once_flag once;
  std::call_once(once, RegisterAll);
}
