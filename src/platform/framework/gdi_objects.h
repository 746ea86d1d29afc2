/*
 * Wraps graphics object handles in classes that own them. CGdiObject holds the handle in
 * m_hObject, and its virtual destructor calls DeleteObject, so each derived wrapper deletes
 * whatever it still holds when it goes. The derived bitmap, brush, pen, font and region classes
 * add the calls that fill the handle. Each also has a conversion operator that casts m_hObject to
 * its typed handle, so a wrapper can be passed straight to the graphics calls. Copying is deleted,
 * so a wrapper can't be duplicated into a second owner of the same handle; Detach hands the handle
 * out and leaves the wrapper empty.
 */
#pragma once
// Owning wrappers for graphics objects: the object is deleted when the
// wrapper goes (or DeleteObject is called), unless detached first.

#include "platform/gfx/gdi.h"
#include "platform/ui/ui_handles.h"

class CDC;

class CGdiObject {
 public:
  CGdiObject() = default;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  virtual ~CGdiObject() { DeleteObject(); }

  HGDIOBJ m_hObject = nullptr;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  // Deletes the object held (TRUE), or does nothing when there is none (FALSE).
  BOOL DeleteObject();
  // Fills buffer with at most size bytes describing the held object; GetBitmap uses it with
  // sizeof(BITMAP).
  int GetObject(int size, void* buffer) const { return GetObjectA(m_hObject, size, buffer); }
};

class CBitmap : public CGdiObject {
 public:
  // The typed handle is only m_hObject cast, so it is null on an empty wrapper.
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP bitmap);
  // From the program's bitmap resources.
  BOOL LoadBitmap(UINT resourceId);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  int GetBitmap(BITMAP* info) const { return GetObject(sizeof(BITMAP), info); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  BOOL CreateSolidBrush(COLORREF colour);
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  BOOL CreatePen(int style, int width, COLORREF colour);
};

class CFont : public CGdiObject {
 public:
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  BOOL CreateFontIndirect(const LOGFONTA* description);
  BOOL CreatePointFont(int tenthsOfPoint, const char* faceName);
};

class CRgn : public CGdiObject {
 public:
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
};
