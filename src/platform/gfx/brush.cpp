/*
 * Adds brush objects to the shared object table: solid ones with the colour's top byte cleared, or
 * hollow ones from a description. Other styles and a null description give null.
 */
#include "platform/gfx/brush.h"

#include <memory>

#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/gdi_table.h"

HBRUSH CreateSolidBrush(COLORREF colour) {
  return GdiTable::Instance().Add(std::make_unique<BrushObject>(LOGBRUSH{BS_SOLID, colour & 0x00FFFFFF, 0}));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* description) {
  if (!description) return nullptr;
  if (description->lbStyle == BS_SOLID) return CreateSolidBrush(description->lbColor);
  if (description->lbStyle == BS_NULL) {
    return GdiTable::Instance().Add(std::make_unique<BrushObject>(LOGBRUSH{BS_NULL, 0, 0}));
  }
  return nullptr;
}
