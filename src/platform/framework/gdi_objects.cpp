/*
 * Implements the GDI object wrappers. Each one holds a single handle in m_hObject. Every Create or
 * Load function first deletes any handle it holds, then attaches the new one, so it returns FALSE
 * when the GDI call fails. CBitmap::FromHandle hands out shared wrappers from the handle maps.
 */
#include "platform/framework/gdi_objects.h"

#include <memory>
#include <unordered_map>

#include "platform/framework/dc.h"
#include "platform/framework/handle_maps.h"

BOOL CGdiObject::Attach(HGDIOBJ object) {
  // Refuses while a handle is held, so a handle is never replaced without being deleted.
  if (object == nullptr || m_hObject != nullptr) return FALSE;
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  m_hObject = nullptr;
  return object;
}

// Detach clears m_hObject before the delete, so the wrapper never keeps a deleted handle.
BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  ::DeleteObject(Detach());
  return TRUE;
}

// Returns one shared wrapper per handle, refreshed on each call. The caller doesn't own it and
// mustn't delete the bitmap through it.
CBitmap* CBitmap::FromHandle(HBITMAP bitmap) {
  if (bitmap == nullptr) return nullptr;
  auto& slot = vexmira::framework::Maps().temporaryBitmaps[bitmap];
  if (!slot) slot = std::make_unique<CBitmap>();
  slot->m_hObject = bitmap;
  return slot.get();
}

BOOL CBitmap::LoadBitmap(UINT resourceId) {
  DeleteObject();
  return Attach(LoadBitmapA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(resourceId))));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  DeleteObject();
  return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  DeleteObject();
  return Attach(::CreateCompatibleBitmap(dc != nullptr ? dc->m_hDC : nullptr, width, height));
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) {
  DeleteObject();
  return Attach(::CreateSolidBrush(colour));
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
  DeleteObject();
  return Attach(::CreatePen(style, width, colour));
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* description) {
  DeleteObject();
  return Attach(::CreateFontIndirectA(description));
}

BOOL CFont::CreatePointFont(int tenthsOfPoint, const char* faceName) {
  DeleteObject();
  // Tenths of a point become pixels at 96 per inch, rounded. For 120 (12 pt): 120 * 96 / 72 = 160,
  // then (160 + 5) / 10 = 16, so the height is -16. A negative height asks for that character
  // height, not the cell height.
  const int height = -((tenthsOfPoint * 96 / 72 + 5) / 10);
  return Attach(::CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, faceName));
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  DeleteObject();
  return Attach(::CreateRectRgn(left, top, right, bottom));
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  // This region must already exist, because it receives the result; null operands are passed as
  // null handles.
  return ::CombineRgn(*this, a != nullptr ? static_cast<HRGN>(*a) : nullptr, b != nullptr ? static_cast<HRGN>(*b) : nullptr,
                      mode);
}
