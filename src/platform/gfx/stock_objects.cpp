/*
 * Creates the process-wide stock brushes, pens and fonts once, on first use, and hands out their
 * handles by index. Each object is added to GdiTable marked as stock. StockObjects fills an array
 * whose slots are the public index constants. Several font indices share one handle, and slots 9
 * and 15 are never filled. The Default helpers look stock handles back up in the table to give
 * object pointers, and create a 1x1 monochrome bitmap once, on the first call.
 */
#include "platform/gfx/stock_objects.h"

#include <array>
#include <cstring>
#include <memory>

#include "platform/gfx/color.h"
#include "platform/gfx/device_context_impl.h"
#include "platform/gfx/gdi_table.h"

namespace {

template <typename T, typename Description>
typename T::HandleType MakeStock(const Description& description) {
  // Every stock object is added with the stock flag, the flag that makes DeleteObject on it
  // succeed and do nothing.
  return GdiTable::Instance().Add(std::make_unique<T>(description), /*stock=*/true);
}

HFONT MakeStockFont(const char* face, LONG height, BYTE pitchAndFamily) {
  // The description is zero-initialised, so unset fields are 0. strncpy copies at most LF_FACESIZE
  // - 1 characters, so the last byte stays 0 and the face name is always terminated.
  LOGFONTA description{};
  description.lfHeight = height;
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfPitchAndFamily = pitchAndFamily;
  std::strncpy(description.lfFaceName, face, LF_FACESIZE - 1);
  return MakeStock<FontObject>(description);
}

struct StockObjects {
  // 18 slots cover indices 0 to 17. Slots 9 and 15 are never assigned and stay null.
  std::array<HGDIOBJ, 18> objects{};

  StockObjects() {
    objects[WHITE_BRUSH] = MakeStock<BrushObject>(LOGBRUSH{BS_SOLID, RGB(255, 255, 255), 0});
    objects[LTGRAY_BRUSH] = MakeStock<BrushObject>(LOGBRUSH{BS_SOLID, RGB(192, 192, 192), 0});
    objects[GRAY_BRUSH] = MakeStock<BrushObject>(LOGBRUSH{BS_SOLID, RGB(128, 128, 128), 0});
    objects[DKGRAY_BRUSH] = MakeStock<BrushObject>(LOGBRUSH{BS_SOLID, RGB(64, 64, 64), 0});
    objects[BLACK_BRUSH] = MakeStock<BrushObject>(LOGBRUSH{BS_SOLID, RGB(0, 0, 0), 0});
    objects[NULL_BRUSH] = MakeStock<BrushObject>(LOGBRUSH{BS_NULL, 0, 0});
    objects[WHITE_PEN] = MakeStock<PenObject>(LOGPEN{PS_SOLID, POINT{1, 0}, RGB(255, 255, 255)});
    objects[BLACK_PEN] = MakeStock<PenObject>(LOGPEN{PS_SOLID, POINT{1, 0}, RGB(0, 0, 0)});
    objects[NULL_PEN] = MakeStock<PenObject>(LOGPEN{static_cast<UINT>(PS_NULL), POINT{1, 0}, 0});
    objects[OEM_FIXED_FONT] = MakeStockFont("monospace", -12, FIXED_PITCH | FF_MODERN);
    // These indices share the OEM font's handle rather than creating new fonts.
    objects[ANSI_FIXED_FONT] = objects[OEM_FIXED_FONT];
    objects[SYSTEM_FIXED_FONT] = objects[OEM_FIXED_FONT];
    objects[ANSI_VAR_FONT] = MakeStockFont("sans-serif", -12, VARIABLE_PITCH | FF_SWISS);
    objects[SYSTEM_FONT] = MakeStockFont("sans-serif", -13, VARIABLE_PITCH | FF_SWISS);
    objects[DEVICE_DEFAULT_FONT] = objects[SYSTEM_FONT];
    objects[DEFAULT_GUI_FONT] = objects[ANSI_VAR_FONT];
  }
};

StockObjects& Stock() {
  // The instance is created on the first call and never deleted, so its handles remain registered
  // for the rest of the process.
  static StockObjects* stock = new StockObjects;
  return *stock;
}

}  // namespace

HGDIOBJ GetStockObject(int index) {
  // 18 and above, or any negative index, give null. 9 and 15 pass the check but return their null
  // slots.
  if (index < 0 || index >= static_cast<int>(Stock().objects.size())) return nullptr;
  return Stock().objects[static_cast<std::size_t>(index)];
}

BrushObject* DefaultBrush() { return GdiTable::Instance().Find<BrushObject>(GetStockObject(WHITE_BRUSH)); }
PenObject* DefaultPen() { return GdiTable::Instance().Find<PenObject>(GetStockObject(BLACK_PEN)); }
FontObject* DefaultFont() { return GdiTable::Instance().Find<FontObject>(GetStockObject(SYSTEM_FONT)); }

BitmapObject* DefaultBitmap() {
  // The static initialiser runs once, so the bitmap is created and registered on the first call
  // and the same pointer is returned afterwards.
  static BitmapObject* bitmap = GdiTable::Instance().Find<BitmapObject>(
      GdiTable::Instance().Add(std::make_unique<BitmapObject>(Surface::Create(1, 1, PixelFormat::Monochrome)),
                               /*stock=*/true));
  return bitmap;
}
