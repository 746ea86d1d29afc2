/*
 * Serves a fixed table of system colours by index, together with one solid brush per colour.
 * GetSysColor reads the table directly and returns 0 for any index outside it. GetSysColorBrush
 * builds all the brushes together on its first call with a valid index, registering each as a
 * stock object in GdiTable. Later calls return the same handles.
 */
#include "platform/gfx/sys_color.h"

#include <array>
#include <memory>

#include "platform/gfx/color.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/gdi_table.h"

namespace {

// Must match the number of table entries, indices 0 to 30. Slot 25 has an entry so that the
// indices after it line up.
constexpr int kColourCount = 31;

constexpr std::array<COLORREF, kColourCount> kSystemColours = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 78, 152),     // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(67, 78, 84),     // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(180, 180, 180),  // 25, unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

// Valid indices are 0 to kColourCount - 1, matching both arrays.
bool ValidIndex(int index) { return index >= 0 && index < kColourCount; }

}  // namespace

// An invalid index gives 0, the same value as black.
DWORD GetSysColor(int index) { return ValidIndex(index) ? kSystemColours[static_cast<std::size_t>(index)] : 0; }

HBRUSH GetSysColorBrush(int index) {
  if (!ValidIndex(index)) return nullptr;
  // The brushes are made in the initialiser of a function-local static, so they are built exactly
  // once. The index check comes first, so a first call with a bad index builds nothing.
  static const std::array<HBRUSH, kColourCount> brushes = [] {
    std::array<HBRUSH, kColourCount> made{};
    for (std::size_t i = 0; i < made.size(); ++i) {
      // Each brush is added as stock in GdiTable, the same way as the brushes GetStockObject hands
      // out.
      made[i] = GdiTable::Instance().Add(std::make_unique<BrushObject>(LOGBRUSH{BS_SOLID, kSystemColours[i], 0}),
                                         /*stock=*/true);
    }
    return made;
  }();
  return brushes[static_cast<std::size_t>(index)];
}
