/*
 * Checks the pen's style, width and colour, then adds a PenObject to the GDI table and returns its
 * handle.
 */
#include "platform/gfx/pen.h"

#include <memory>

#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/gdi_table.h"

HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  // Negative widths are stored as 0, and the colour's top byte is cleared.
  const LOGPEN description{static_cast<UINT>(style), POINT{width < 0 ? 0 : width, 0}, colour & 0x00FFFFFF};
  return GdiTable::Instance().Add(std::make_unique<PenObject>(description));
}

HPEN CreatePenIndirect(const LOGPEN* description) {
  if (!description) return nullptr;
  return CreatePen(static_cast<int>(description->lopnStyle), description->lopnWidth.x, description->lopnColor);
}
