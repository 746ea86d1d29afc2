/*
 * Implements the device context object, which holds the current drawing state, a stack of saved
 * states, and rules for working out the target surface, device area and clip. Each non-null object
 * a state points at is held in the GDI table on this context's behalf. HoldAll takes those holds
 * on construction and Save, LetGoAll releases them on Restore and destruction, and Swap moves a
 * single hold on Select. Target combines the surface, the reachable region and the viewport origin
 * into the PaintTarget that drawing code uses.
 */
#include "platform/gfx/device_context_impl.h"

#include <algorithm>

#include "platform/gfx/gdi_table.h"
#include "platform/gfx/stock_objects.h"

DeviceContext* FindDc(HDC dc) { return GdiTable::Instance().FindDc(dc); }

// Only memory contexts start with the default bitmap; screen and surface contexts keep a null
// bitmap slot. HoldAll takes one hold on each default, and the destructor's LetGoAll gives it
// back.
DeviceContext::DeviceContext(Type type) : m_type(type) {
  m_state.brush = DefaultBrush();
  m_state.pen = DefaultPen();
  m_state.font = DefaultFont();
  if (type == Type::Memory) m_state.bitmap = DefaultBitmap();
  HoldAll(m_state);
}

DeviceContext::~DeviceContext() {
  // Save takes fresh holds for each saved copy, so each saved state must be let go as well as the
  // current one.
  for (const DcState& saved : m_saved) LetGoAll(saved);
  LetGoAll(m_state);
}

std::unique_ptr<DeviceContext> DeviceContext::CreateMemory() {
  return std::unique_ptr<DeviceContext>(new DeviceContext(Type::Memory));
}

std::unique_ptr<DeviceContext> DeviceContext::CreateScreen() {
  return std::unique_ptr<DeviceContext>(new DeviceContext(Type::Screen));
}

// `origin` is where device (0, 0) falls in surface pixels. `size` sets DeviceArea, which may reach
// past the surface; ReachableDeviceRegion trims it.
std::unique_ptr<DeviceContext> DeviceContext::CreateOnSurface(std::shared_ptr<Surface> surface, POINT origin,
                                                              SIZE size) {
  auto dc = std::unique_ptr<DeviceContext>(new DeviceContext(Type::Surface));
  dc->m_surface = std::move(surface);
  dc->m_origin = origin;
  dc->m_size = size;
  return dc;
}

void DeviceContext::HoldAll(const DcState& state) {
  GdiTable& table = GdiTable::Instance();
  if (state.bitmap) table.Hold(state.bitmap, this);
  if (state.brush) table.Hold(state.brush, this);
  if (state.pen) table.Hold(state.pen, this);
  if (state.font) table.Hold(state.font, this);
}

void DeviceContext::LetGoAll(const DcState& state) {
  GdiTable& table = GdiTable::Instance();
  if (state.bitmap) table.LetGo(state.bitmap);
  if (state.brush) table.LetGo(state.brush);
  if (state.pen) table.LetGo(state.pen);
  if (state.font) table.LetGo(state.font);
}

// A memory context draws into the pixels of its selected bitmap. The screen context has no pixels,
// so Target yields nothing for it.
Surface* DeviceContext::TargetSurface() const {
  switch (m_type) {
    case Type::Memory:
      return m_state.bitmap ? &m_state.bitmap->Pixels() : nullptr;
    case Type::Surface:
      return m_surface.get();
    case Type::Screen:
      break;
  }
  return nullptr;
}

std::shared_ptr<Surface> DeviceContext::SharedTargetSurface() const {
  switch (m_type) {
    case Type::Memory:
      return m_state.bitmap ? m_state.bitmap->SharedSurface() : nullptr;
    case Type::Surface:
      return m_surface;
    case Type::Screen:
      break;
  }
  return nullptr;
}

bool DeviceContext::IsMonochrome() const {
  const Surface* surface = TargetSurface();
  // Only a memory context reports monochrome here; Target reads the surface's own format instead.
  return m_type == Type::Memory && surface && surface->IsMonochrome();
}

RECT DeviceContext::DeviceArea() const {
  switch (m_type) {
    case Type::Memory: {
      const Surface* surface = TargetSurface();
      return surface ? RECT{0, 0, surface->Width(), surface->Height()} : RECT{0, 0, 0, 0};
    }
    case Type::Surface:
      return RECT{0, 0, m_size.cx, m_size.cy};
    case Type::Screen:
      break;
  }
  return RECT{0, 0, 0, 0};
}

PixelRegion DeviceContext::ReachableDeviceRegion() const {
  RECT area = DeviceArea();
  if (m_type == Type::Surface && m_surface) {
    // A window's area may reach past its surface; drawing keeps to the surface.
    const RECT surfaceArea{-m_origin.x, -m_origin.y, m_surface->Width() - m_origin.x,
                           m_surface->Height() - m_origin.y};
    IntersectRect(&area, &area, &surfaceArea);
  }
  PixelRegion reachable(area);
  // The visible region and the application clip are both in device coordinates, and each one only
  // narrows the area.
  if (m_visible) reachable.Intersect(*m_visible);
  if (m_state.clip) reachable.Intersect(*m_state.clip);
  return reachable;
}

std::optional<PaintTarget> DeviceContext::Target() const {
  Surface* surface = TargetSurface();
  if (!surface) return std::nullopt;
  PaintTarget target;
  target.surface = surface;
  target.monochrome = surface->IsMonochrome();
  const POINT origin = SurfaceOrigin();
  target.clip = ReachableDeviceRegion();
  // The clip moves from device coordinates to surface pixels, and the offset adds the viewport
  // origin on top. Example: viewport (5, 0) and origin (10, 20) map logical (1, 1) to surface (16,
  // 21).
  target.clip.Translate(origin.x, origin.y);
  target.offset = POINT{m_state.viewportOrigin.x + origin.x, m_state.viewportOrigin.y + origin.y};
  return target;
}

namespace {

// Swaps `object` into `slot`, holding the new object and letting go of the old.
template <typename T>
HGDIOBJ Swap(T*& slot, T* object, const DeviceContext* holder) {
  T* previous = slot;
  // Reselecting the current object returns its handle without taking a second hold.
  if (previous == object) return previous->Handle();
  GdiTable& table = GdiTable::Instance();
  // On a failed hold the slot keeps its old object, and Select returns null.
  if (!table.Hold(object, holder)) return nullptr;
  slot = object;
  if (previous == nullptr) return nullptr;
  // Read the handle first: letting go may delete an object whose deletion
  // waited for this context.
  const HGDIOBJ previousHandle = previous->Handle();
  table.LetGo(previous);
  return previousHandle;
}

}  // namespace

HGDIOBJ DeviceContext::Select(GdiObject* object) {
  switch (object->Kind()) {
    case gdi::ObjectKind::Bitmap:
      // Bitmaps are accepted only by memory contexts; any other context returns null and leaves
      // its state unchanged.
      if (m_type != Type::Memory) return nullptr;
      return Swap(m_state.bitmap, static_cast<BitmapObject*>(object), this);
    case gdi::ObjectKind::Brush:
      return Swap(m_state.brush, static_cast<BrushObject*>(object), this);
    case gdi::ObjectKind::Pen:
      return Swap(m_state.pen, static_cast<PenObject*>(object), this);
    case gdi::ObjectKind::Font:
      return Swap(m_state.font, static_cast<FontObject*>(object), this);
    default:
      return nullptr;
  }
}

int DeviceContext::Save() {
  // The copy pushed onto the stack keeps the existing holds, and HoldAll gives the current state
  // holds of its own. The return value is the new depth, so the first save returns 1.
  m_saved.push_back(m_state);
  HoldAll(m_state);
  return static_cast<int>(m_saved.size());
}

bool DeviceContext::Restore(int level) {
  const int depth = static_cast<int>(m_saved.size());
  // A negative level counts from the top. With depth 3, level -1 becomes 3 and -3 becomes 1; 0 or
  // anything past the depth fails.
  if (level < 0) level = depth + 1 + level;
  if (level < 1 || level > depth) return false;
  // Deeper saved states are dropped first. With depth 3 and level 1, states 3 and 2 are let go,
  // and then state 1 becomes current.
  while (static_cast<int>(m_saved.size()) > level) {
    LetGoAll(m_saved.back());
    m_saved.pop_back();
  }
  // The current state's holds are released before it is overwritten; the holds of the moved-in
  // saved state carry over to it.
  LetGoAll(m_state);
  m_state = std::move(m_saved.back());
  m_saved.pop_back();
  return true;
}
