#pragma once
// The objects behind the graphics handles (private to the 2D layer).

#include <memory>
#include <mutex>
#include <utility>

#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/pen.h"
#include "platform/gfx/pixel_region.h"
#include "platform/gfx/surface.h"

class FontFace;
class GdiTable;

// What every object behind a handle has: its kind and, once the table has
// taken it, its handle.
class GdiObject {
 public:
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  virtual ~GdiObject() = default;

  gdi::ObjectKind Kind() const { return m_kind; }
  HGDIOBJ Handle() const { return m_handle; }

 protected:
  explicit GdiObject(gdi::ObjectKind kind) : m_kind(kind) {}

 private:
  friend class GdiTable;
  gdi::ObjectKind m_kind;
  HGDIOBJ m_handle = nullptr;  // set by the table
};

class BitmapObject final : public GdiObject {
 public:
  using HandleType = HBITMAP;
  static constexpr gdi::ObjectKind kKind = gdi::ObjectKind::Bitmap;
  explicit BitmapObject(std::shared_ptr<Surface> surface) : GdiObject(kKind), m_surface(std::move(surface)) {}

  Surface& Pixels() const { return *m_surface; }
  const std::shared_ptr<Surface>& SharedSurface() const { return m_surface; }

 private:
  std::shared_ptr<Surface> m_surface;
};

class BrushObject final : public GdiObject {
 public:
  using HandleType = HBRUSH;
  static constexpr gdi::ObjectKind kKind = gdi::ObjectKind::Brush;
  explicit BrushObject(const LOGBRUSH& description) : GdiObject(kKind), m_description(description) {}

  const LOGBRUSH& Description() const { return m_description; }
  bool IsHollow() const { return m_description.lbStyle == BS_NULL; }
  COLORREF Colour() const { return m_description.lbColor & 0x00FFFFFF; }

 private:
  LOGBRUSH m_description;
};

class PenObject final : public GdiObject {
 public:
  using HandleType = HPEN;
  static constexpr gdi::ObjectKind kKind = gdi::ObjectKind::Pen;
  explicit PenObject(const LOGPEN& description) : GdiObject(kKind), m_description(description) {}

  const LOGPEN& Description() const { return m_description; }
  bool IsNull() const { return m_description.lopnStyle == static_cast<UINT>(PS_NULL); }
  int Width() const { return m_description.lopnWidth.x < 1 ? 1 : m_description.lopnWidth.x; }
  COLORREF Colour() const { return m_description.lopnColor & 0x00FFFFFF; }

 private:
  LOGPEN m_description;
};

class FontObject final : public GdiObject {
 public:
  using HandleType = HFONT;
  static constexpr gdi::ObjectKind kKind = gdi::ObjectKind::Font;
  explicit FontObject(const LOGFONTA& description);
  ~FontObject() override;

  const LOGFONTA& Description() const { return m_description; }
  // The face, opened on first use; null when no font file could be opened.
  FontFace* Face();

 private:
  LOGFONTA m_description;
  std::once_flag m_opened;
  std::shared_ptr<FontFace> m_face;
};

class RegionObject final : public GdiObject {
 public:
  using HandleType = HRGN;
  static constexpr gdi::ObjectKind kKind = gdi::ObjectKind::Region;
  explicit RegionObject(PixelRegion region) : GdiObject(kKind), m_region(std::move(region)) {}

  PixelRegion& Area() { return m_region; }

 private:
  PixelRegion m_region;
};

// An icon: one picture with straight (not premultiplied) alpha in the alpha
// byte. The pixels never change once made, so they are shared freely.
class IconObject final : public GdiObject {
 public:
  using HandleType = HICON;
  static constexpr gdi::ObjectKind kKind = gdi::ObjectKind::Icon;
  explicit IconObject(std::shared_ptr<const Surface> picture) : GdiObject(kKind), m_picture(std::move(picture)) {}

  const Surface& Picture() const { return *m_picture; }
  const std::shared_ptr<const Surface>& SharedPicture() const { return m_picture; }

 private:
  std::shared_ptr<const Surface> m_picture;
};
