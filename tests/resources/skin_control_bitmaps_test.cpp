// The built-in skin's button bitmaps: each is exactly the size of the buttons
// that show it on the made main window (they are drawn 1:1), and the
// pictures of one button's states differ from each other.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "resources/loaded_bitmap.h"
#include "resources/made_main_dialog.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

// Ties one control id to the four bitmap ids it can show; a button without a separate picture for
// a state repeats one id in that slot.
struct ButtonBitmaps {
  int control;
  std::array<int, 4> bitmaps;  // normal, down, over, disabled
};

// The three colour resets list identical ids, and IDC_SOUND lists IDB_SOUND in every slot, so the
// size test checks such bitmaps more than once and the difference test skips every pair of
// IDC_SOUND.
const ButtonBitmaps kButtons[] = {
    {IDC_CLOSE, {IDB_CLOSE, IDB_CLOSE_ACTIVE, IDB_CLOSE_ACTIVE, IDB_CLOSE}},
    {IDC_ADVANCED, {IDB_ADVANCED, IDB_ADVANCED_DOWN, IDB_ADVANCED, IDB_ADVANCED}},
    {IDC_PLAY, {IDB_PLAY, IDB_PLAY_DOWN, IDB_PLAY_OVER, IDB_PLAY_DISABLED}},
    {IDC_PAUSE, {IDB_PAUSE, IDB_PAUSE_DOWN, IDB_PAUSE_OVER, IDB_PAUSE_DISABLED}},
    {IDC_STOP, {IDB_STOP, IDB_STOP_DOWN, IDB_STOP_OVER, IDB_STOP_DISABLED}},
    {IDC_SOUND, {IDB_SOUND, IDB_SOUND, IDB_SOUND, IDB_SOUND}},
    {IDC_TO_TRAY, {IDB_TO_TRAY, IDB_TO_TRAY_DOWN, IDB_TO_TRAY, IDB_TO_TRAY}},
    {IDC_FILE_OPEN, {IDB_FILE_OPEN, IDB_FILE_OPEN_DOWN, IDB_FILE_OPEN, IDB_FILE_OPEN}},
    {IDC_RED_RESET, {IDB_COLOUR_RESET, IDB_COLOUR_RESET_ACTIVE, IDB_COLOUR_RESET_ACTIVE, IDB_COLOUR_RESET}},
    {IDC_GREEN_RESET, {IDB_COLOUR_RESET, IDB_COLOUR_RESET_ACTIVE, IDB_COLOUR_RESET_ACTIVE, IDB_COLOUR_RESET}},
    {IDC_BLUE_RESET, {IDB_COLOUR_RESET, IDB_COLOUR_RESET_ACTIVE, IDB_COLOUR_RESET_ACTIVE, IDB_COLOUR_RESET}},
    {IDC_BRIGHTNESS_RESET,
     {IDB_BRIGHTNESS_RESET, IDB_PICTURE_RESET_ACTIVE, IDB_PICTURE_RESET_ACTIVE, IDB_BRIGHTNESS_RESET}},
    {IDC_CONTRAST_RESET, {IDB_CONTRAST_RESET, IDB_PICTURE_RESET_ACTIVE, IDB_PICTURE_RESET_ACTIVE, IDB_CONTRAST_RESET}},
    {IDC_SATURATION_RESET,
     {IDB_SATURATION_RESET, IDB_PICTURE_RESET_ACTIVE, IDB_PICTURE_RESET_ACTIVE, IDB_SATURATION_RESET}},
};

TEST(SkinControlBitmaps, EachIsTheSizeOfTheButtonsThatShowIt) {
  HWND dialog = MakeMainDialog();
  ASSERT_NE(dialog, nullptr);
  for (const ButtonBitmaps& button : kButtons) {
    // Width and height come from subtracting the rectangle's edges, so a box from left 10 to right
    // 34 needs a bitmap 24 pixels wide.
    const RECT box = ControlRectangle(dialog, button.control);
    for (const int id : button.bitmaps) {
      // Names the control and bitmap ids in any failure below, since the loop runs over many
      // pairs.
      SCOPED_TRACE("control " + std::to_string(button.control) + ", bitmap " + std::to_string(id));
      const LoadedBitmap bitmap(id);
      // An unloaded bitmap's size means nothing, so the test stops at the first one that fails to
      // load.
      ASSERT_TRUE(bitmap.Loaded());
      EXPECT_EQ(bitmap.Width(), box.right - box.left);
      EXPECT_EQ(bitmap.Height(), box.bottom - box.top);
    }
  }
  DestroyWindow(dialog);
}

TEST(SkinControlBitmaps, StatesOfAButtonAreDifferentPictures) {
  RegisterProgramResources();
  for (const ButtonBitmaps& button : kButtons) {
    // Visits each unordered pair once: four slots give six pairs, each i from 0 to 2 against every
    // later j.
    for (std::size_t i = 0; i < button.bitmaps.size(); ++i) {
      for (std::size_t j = i + 1; j < button.bitmaps.size(); ++j) {
        // Two slots naming the same id are skipped; for IDC_CLOSE the two ACTIVE slots and the two
        // plain slots drop out, leaving four compared pairs.
        if (button.bitmaps[i] == button.bitmaps[j]) continue;
        SCOPED_TRACE("bitmaps " + std::to_string(button.bitmaps[i]) + " and " + std::to_string(button.bitmaps[j]));
        const LoadedBitmap first(button.bitmaps[i]);
        const LoadedBitmap second(button.bitmaps[j]);
        ASSERT_TRUE(first.Loaded() && second.Loaded());
        // Whole pixel buffers are compared, so two different ids whose images have the same
        // contents fail here.
        EXPECT_NE(first.Pixels(), second.Pixels());
      }
    }
  }
}

// Brightness, contrast and saturation share their active picture; at rest
// each shows its own sign.
TEST(SkinControlBitmaps, PictureResetsAtRestShowDifferentSigns) {
  RegisterProgramResources();
  const LoadedBitmap brightness(IDB_BRIGHTNESS_RESET);
  const LoadedBitmap contrast(IDB_CONTRAST_RESET);
  const LoadedBitmap saturation(IDB_SATURATION_RESET);
  EXPECT_NE(brightness.Pixels(), contrast.Pixels());
  EXPECT_NE(contrast.Pixels(), saturation.Pixels());
  EXPECT_NE(saturation.Pixels(), brightness.Pixels());
}

}  // namespace
