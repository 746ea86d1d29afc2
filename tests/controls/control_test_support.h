#pragma once
// Helpers for the skinned controls' tests: a headless screen, a skinned
// parent dialog with a known backdrop at the screen's top-left corner (so
// its client and screen coordinates coincide), pictures made pixel by pixel
// as bitmaps, bitmap files and bitmap resources, and reading what a window
// shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/framework.h"
#include "platform/gfx/gdi.h"
#include "skin/dialog_sk.h"

namespace controls_test {

// The colour of a picture's pixel (x, y).
using Picture = std::function<COLORREF(int x, int y)>;

inline Picture Solid(COLORREF colour) {
  return [colour](int, int) { return colour; };
}

// The bytes of a 32-bit bitmap file of the picture.
std::vector<std::uint8_t> BitmapFileBytes(int width, int height, const Picture& picture);
// A 32-bit bitmap of the picture, owned by the caller.
HBITMAP MakeBitmap(int width, int height, const Picture& picture);
// Makes the picture the bitmap resource `id` (replacing an earlier one).
void RegisterPicture(WORD id, int width, int height, const Picture& picture);

// Dispatches everything waiting, without blocking.
void Pump();
// Pumps until `done` holds or about `milliseconds` have passed; its last answer.
bool PumpUntil(const std::function<bool()>& done, int milliseconds);
// Paints everything pending.
void Flush();
// What a window shows at its client point (x, y).
COLORREF Pixel(HWND window, int x, int y);

// The backdrop of the parent dialog: vertical stripes 4 pixels wide.
inline constexpr COLORREF kBackdropA = RGB(20, 120, 40);
inline constexpr COLORREF kBackdropB = RGB(200, 190, 30);
inline COLORREF Backdrop(int x, int) { return (x / 4) % 2 == 0 ? kBackdropA : kBackdropB; }

// A skinned dialog of 240 x 160 pixels at the screen's top-left corner,
// wearing the striped backdrop. It records the BN_CLICKED notifications of
// its controls.
class ParentDialog : public CDialogSK {
 public:
  ParentDialog();
  // Makes the window; false when it could not be made.
  bool Open();
  // A child window of `className` with `style` (WS_CHILD | WS_VISIBLE added) at
  // `rect` (client coordinates).
  HWND AddChild(const char* className, const char* text, DWORD style, const RECT& rect, int id);
  int Clicks(int id) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<int> m_clicked;
};

// Every test starts with a fresh dialog, the pointer parked off it and no
// button held.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void MovePointer(int x, int y);
  static void Press(int x, int y);
  static void Release(int x, int y);
  static void Click(int x, int y);

  std::unique_ptr<ParentDialog> dialog;
};

}  // namespace controls_test
