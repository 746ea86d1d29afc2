/*
 * Registers every resource the program uses once per process: the main dialog template, the
 * file-open and tray menus, the bitmaps built from embedded bytes, and four sizes of program icon.
 * RegisterProgramResources runs RegisterAll through std::call_once, so repeated or concurrent
 * calls register only once. Skin bitmaps come from a table pairing each id with the function that
 * returns its bytes, and those functions are called only while registering.
 */
#include "resources/program_resources.h"

#include <cstdint>
#include <mutex>
#include <span>

#include "platform/gfx/load_image.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/menu_functions.h"
#include "resources/embedded_images.h"
#include "resources/main_dialog_template.h"
#include "resources/menu_templates.h"
#include "resources/resource_ids.h"

namespace {

namespace embedded = vexmira::resources::embedded;

// Holds the accessor rather than the bytes, so the table can be constexpr.
struct EmbeddedBitmap {
  int id;
  std::span<const std::uint8_t> (*bytes)();
};

// The built-in skin's buttons and the drop-down list boxes' parts.
constexpr EmbeddedBitmap kSkinControlBitmaps[] = {
    {IDB_CLOSE_ACTIVE, embedded::CloseButtonActive},
    {IDB_ADVANCED, embedded::AdvancedButton},
    {IDB_ADVANCED_DOWN, embedded::AdvancedButtonDown},
    {IDB_CLOSE, embedded::CloseButton},
    {IDB_MINIMIZE, embedded::MinimizeButton},
    {IDB_MINIMIZE_ACTIVE, embedded::MinimizeButtonActive},
    {IDB_HELP, embedded::HelpButton},
    {IDB_HELP_DOWN, embedded::HelpButtonDown},
    {IDB_PLAY_OVER, embedded::PlayButtonOver},
    {IDB_PLAY_DISABLED, embedded::PlayButtonDisabled},
    {IDB_PLAY_DOWN, embedded::PlayButtonDown},
    {IDB_PLAY, embedded::PlayButton},
    {IDB_PAUSE, embedded::PauseButton},
    {IDB_PAUSE_OVER, embedded::PauseButtonOver},
    {IDB_PAUSE_DISABLED, embedded::PauseButtonDisabled},
    {IDB_PAUSE_DOWN, embedded::PauseButtonDown},
    {IDB_STOP, embedded::StopButton},
    {IDB_STOP_OVER, embedded::StopButtonOver},
    {IDB_STOP_DISABLED, embedded::StopButtonDisabled},
    {IDB_STOP_DOWN, embedded::StopButtonDown},
    {IDB_SOUND, embedded::SoundButton},
    {IDB_SOUND_MUTED, embedded::SoundMutedButton},
    {IDB_TO_TRAY_DOWN, embedded::ToTrayButtonDown},
    {IDB_TO_TRAY, embedded::ToTrayButton},
    {IDB_FILE_OPEN, embedded::FileOpenButton},
    {IDB_FILE_OPEN_DOWN, embedded::FileOpenButtonDown},
    {IDB_COMBO_ARROW, embedded::ComboArrow},
    {IDB_LIST_LEFT, embedded::ListLeft},
    {IDB_LIST_RIGHT, embedded::ListRight},
    {IDB_LIST_TOP, embedded::ListTop},
    {IDB_COMBO_MIDDLE, embedded::ComboMiddle},
    {IDB_COMBO_LEFT, embedded::ComboLeft},
    {IDB_LIST_BOTTOM, embedded::ListBottom},
    {IDB_COLOUR_RESET, embedded::ColourReset},
    {IDB_SATURATION_RESET, embedded::SaturationReset},
    {IDB_BRIGHTNESS_RESET, embedded::BrightnessReset},
    {IDB_PICTURE_RESET_ACTIVE, embedded::PictureResetActive},
    {IDB_CONTRAST_RESET, embedded::ContrastReset},
    {IDB_COLOUR_RESET_ACTIVE, embedded::ColourResetActive},
};

// Registers the dialog and menus first, then the three bitmaps outside the table, then every table
// entry, then the icons.
void RegisterAll() {
  using vexmira::resources::FileOpenMenuTemplate;
  using vexmira::resources::MainDialogTemplate;
  using vexmira::resources::TrayMenuTemplate;

  vexmira::ui::RegisterDialogResource(static_cast<WORD>(IDD_VEXMIRA_DIALOG), MainDialogTemplate());
  vexmira::ui::RegisterMenuResource(static_cast<WORD>(IDR_FILE_OPEN_MENU), FileOpenMenuTemplate());
  vexmira::ui::RegisterMenuResource(static_cast<WORD>(IDR_TRAY_MENU), TrayMenuTemplate());

  RegisterBitmapResource(static_cast<WORD>(IDB_IDLE_PICTURE), embedded::IdlePicture());
  RegisterBitmapResource(static_cast<WORD>(IDB_SKIN_BACKGROUND), embedded::SkinBackground());
  // The bitmap the dialog's video area names through its textResource.
  RegisterBitmapResource(static_cast<WORD>(IDB_VIDEO_AREA), embedded::VideoArea());
  for (const EmbeddedBitmap& bitmap : kSkinControlBitmaps)
    RegisterBitmapResource(static_cast<WORD>(bitmap.id), bitmap.bytes());

  // All four sizes go under the one IDR_MAINFRAME id, in the order 16, 32, 48 and 64.
  for (const auto image : {embedded::ProgramIcon16(), embedded::ProgramIcon32(), embedded::ProgramIcon48(),
                           embedded::ProgramIcon64()})
    RegisterIconImage(static_cast<WORD>(IDR_MAINFRAME), image);
}

}  // namespace

void RegisterProgramResources() {
  // The flag is a function-local static, so it is shared by every caller for the life of the
  // process.
  static std::once_flag once;
  std::call_once(once, RegisterAll);
}
