#pragma once
// The object behind a device context handle (private to the 2D layer).

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/pixel_region.h"

// Coordinates are kept within +-2^24 on their way to surface pixels, so no
// sum overflows and no loop over a shape's rows or pixels runs away.
inline constexpr std::int64_t kCoordinateLimit = std::int64_t{1} << 24;
inline LONG ClampCoordinate(std::int64_t value) {
  return static_cast<LONG>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}
inline LONG Shifted(LONG value, LONG by) { return ClampCoordinate(std::int64_t{value} + by); }

// What SaveDC saves.
struct DcState {
  BitmapObject* bitmap = nullptr;  // memory contexts only
  BrushObject* brush = nullptr;
  PenObject* pen = nullptr;
  FontObject* font = nullptr;
  COLORREF backgroundColour = 0x00FFFFFF;
  COLORREF textColour = 0;
  int backgroundMode = OPAQUE;
  int mix = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = 0;
  POINT viewportOrigin{0, 0};
  POINT position{0, 0};
  std::optional<PixelRegion> clip;  // device coordinates; none = no application clip
};

// Where drawing lands: a surface, the clip in surface pixels, and the shift
// from logical coordinates to surface pixels.
struct PaintTarget {
  Surface* surface = nullptr;
  PixelRegion clip;
  POINT offset{0, 0};
  bool monochrome = false;

  POINT ToSurface(int x, int y) const { return POINT{Shifted(x, offset.x), Shifted(y, offset.y)}; }
  RECT ToSurface(const RECT& r) const {
    return RECT{Shifted(r.left, offset.x), Shifted(r.top, offset.y), Shifted(r.right, offset.x),
                Shifted(r.bottom, offset.y)};
  }
  // The clip's bounding box in logical coordinates.
  RECT LogicalClipBox() const {
    RECT box = clip.Extents();
    OffsetRect(&box, -offset.x, -offset.y);
    return box;
  }
};

class DeviceContext final {
 public:
  enum class Type { Memory, Screen, Surface };

  // A memory context holding the stock 1 x 1 monochrome bitmap.
  static std::unique_ptr<DeviceContext> CreateMemory();
  static std::unique_ptr<DeviceContext> CreateScreen();
  static std::unique_ptr<DeviceContext> CreateOnSurface(std::shared_ptr<Surface> surface, POINT origin, SIZE size);
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;
  ~DeviceContext();

  HDC Handle() const { return m_handle; }

  Type GetType() const { return m_type; }
  DcState& State() { return m_state; }
  const DcState& State() const { return m_state; }

  // The pixels drawing lands on, or nothing for the screen context.
  Surface* TargetSurface() const;
  std::shared_ptr<Surface> SharedTargetSurface() const;
  bool IsMonochrome() const;
  // The device area: (0, 0) to the bitmap's or the given size.
  RECT DeviceArea() const;
  // Device (0, 0) in surface pixels.
  POINT SurfaceOrigin() const { return m_type == Type::Surface ? m_origin : POINT{0, 0}; }
  // What drawing can reach, in device coordinates.
  PixelRegion ReachableDeviceRegion() const;
  // Everything needed to draw; nothing when there is no surface.
  std::optional<PaintTarget> Target() const;
  // Logical point to device point.
  POINT ToDevice(int x, int y) const {
    return POINT{Shifted(x, m_state.viewportOrigin.x), Shifted(y, m_state.viewportOrigin.y)};
  }

  void SetVisibleRegion(std::optional<PixelRegion> visible) { m_visible = std::move(visible); }

  // Selection: puts the object in the current state and returns the previous
  // one; null when the object cannot be held.
  HGDIOBJ Select(GdiObject* object);

  int Save();
  bool Restore(int level);

 private:
  friend class GdiTable;
  explicit DeviceContext(Type type);
  void HoldAll(const DcState& state);
  void LetGoAll(const DcState& state);

  HDC m_handle = nullptr;  // set by the table
  Type m_type;
  DcState m_state;
  std::vector<DcState> m_saved;
  std::shared_ptr<Surface> m_surface;  // surface contexts
  POINT m_origin{0, 0};
  SIZE m_size{0, 0};
  std::optional<PixelRegion> m_visible;
};

// Live context lookup.
DeviceContext* FindDc(HDC dc);

// The stock objects a new context starts with, and the memory context's
// initial bitmap.
BrushObject* DefaultBrush();
PenObject* DefaultPen();
FontObject* DefaultFont();
BitmapObject* DefaultBitmap();
