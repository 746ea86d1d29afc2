/*
 * Implements block transfers with ternary raster operations between device-context surfaces.
 * SourceOf records a context's surface, format, background colour, coordinate offset and readable
 * rectangle. Transfer clips the destination box to the target's clip and maps each destination
 * pixel to a source pixel: by a fixed offset when unscaled, or through SampleNearest when scaled.
 * It then converts between colour and monochrome and applies the operation row by row with
 * ApplyRop3Row. A plain copy (code 0xCC) between different surfaces of the same kind takes the
 * CopyDirect shortcut.
 */
#include "platform/gfx/transfer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/gfx/pixel_ops.h"

namespace {

// How source pixels change on the way to the destination.
struct Conversion {
  // None leaves pixels as they are; the other kinds use the fields below.
  enum class Kind { None, ColourToMono, MonoToColour } kind = Kind::None;
  std::uint32_t key = 0;   // colour pixel that becomes white
  std::uint32_t one = 0;   // colour for white
  std::uint32_t zero = 0;  // colour for black
};

Conversion ConversionFor(const SourcePixels& source, const DeviceContext& dc, bool destinationMono) {
  Conversion conversion;
  // Colour to monochrome turns pixels equal to the source background white and everything else
  // black. Monochrome to colour gives white bits the destination's background colour and black
  // bits its text colour.
  if (!source.monochrome && destinationMono) {
    conversion.kind = Conversion::Kind::ColourToMono;
    conversion.key = PixelFromColour(source.background);
  } else if (source.monochrome && !destinationMono) {
    conversion.kind = Conversion::Kind::MonoToColour;
    conversion.one = PixelFromColour(dc.State().backgroundColour);
    conversion.zero = PixelFromColour(dc.State().textColour);
  }
  return conversion;
}

void Convert(const Conversion& conversion, std::uint32_t* row, int count) {
  switch (conversion.kind) {
    case Conversion::Kind::None:
      break;
    case Conversion::Kind::ColourToMono:
      // The alpha byte is masked off before comparing with the key.
      for (int i = 0; i < count; ++i) row[i] = (row[i] & 0x00FFFFFF) == conversion.key ? kMonoWhite : kMonoBlack;
      break;
    case Conversion::Kind::MonoToColour:
      for (int i = 0; i < count; ++i) row[i] = (row[i] & kMonoWhite) ? conversion.one : conversion.zero;
      break;
  }
}

std::uint32_t PatternOf(const DeviceContext& dc, bool monochrome) {
  const BrushObject* brush = dc.State().brush;
  // Without a brush, or with a hollow one, the pattern is 0.
  if (!brush || brush->IsHollow()) return 0;
  return PixelFor(brush->Colour(), monochrome);
}

RECT Normalised(TransferRect r) {
  // The far edge is computed in 64 bits so x + width cannot overflow. A negative size flips the
  // edges: x=10, width=-4 gives 6 to 10.
  const std::int64_t x1 = std::int64_t{r.x} + r.width;
  const std::int64_t y1 = std::int64_t{r.y} + r.height;
  return RECT{ClampCoordinate(std::min<std::int64_t>(r.x, x1)), ClampCoordinate(std::min<std::int64_t>(r.y, y1)),
              ClampCoordinate(std::max<std::int64_t>(r.x, x1)), ClampCoordinate(std::max<std::int64_t>(r.y, y1))};
}

RECT Translated(RECT r, int dx, int dy) {
  return RECT{Shifted(r.left, dx), Shifted(r.top, dy), Shifted(r.right, dx), Shifted(r.bottom, dy)};
}

// std::abs of the most negative int overflows, so that value maps to the largest int.
int Magnitude(int value) { return value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : std::abs(value); }

int Width(const pixman_box32_t& box) { return box.x2 - box.x1; }

// The straight copy of same-format pixels from another surface.
bool CopyDirect(const SourcePixels& source, POINT sourceDelta, PaintTarget& target, const PixelRegion& area) {
  for (const pixman_box32_t& box : area.Boxes()) {
    const int sx = box.x1 + sourceDelta.x;
    const int sy = box.y1 + sourceDelta.y;
    // Strides are in 32-bit units, the surface widths, since rows have no padding. pixman_blt
    // returns false for cases it does not handle, and the row-by-row copy below then does the same
    // work.
    const bool copied = pixman_blt(const_cast<std::uint32_t*>(source.surface->Pixels()), target.surface->Pixels(),
                                   source.surface->Width(), target.surface->Width(), 32, 32, sx, sy, box.x1, box.y1,
                                   Width(box), box.y2 - box.y1);
    if (!copied) {
      for (int y = box.y1; y < box.y2; ++y) {
        std::copy_n(source.surface->Row(y + sourceDelta.y) + sx, Width(box), target.surface->Row(y) + box.x1);
      }
    }
  }
  return true;
}

}  // namespace

SourcePixels SourceOf(const DeviceContext& dc) {
  SourcePixels source;
  source.surface = dc.TargetSurface();
  source.monochrome = dc.IsMonochrome();
  source.background = dc.State().backgroundColour;
  const POINT origin = dc.SurfaceOrigin();
  // The offset is the viewport origin plus the surface origin, added to logical coordinates to
  // reach source surface pixels.
  source.offset = POINT{dc.State().viewportOrigin.x + origin.x, dc.State().viewportOrigin.y + origin.y};
  if (source.surface) {
    const RECT surfaceArea{0, 0, source.surface->Width(), source.surface->Height()};
    // Readable pixels are those both on the surface and inside the context's device area, moved
    // into surface coordinates.
    const RECT deviceArea = Translated(dc.DeviceArea(), origin.x, origin.y);
    IntersectRect(&source.readable, &surfaceArea, &deviceArea);
  }
  return source;
}

namespace {

// pixman's fixed-point transforms hold values up to +-32767.
bool FitsFixedPoint(double origin, double scale, int count) {
  // The limit stays below 32767 to leave a margin. Scales under 1/16384 are only a few units of
  // pixman's 1/65536 step, so they are sampled by hand.
  constexpr double kLimit = 30000.0;
  const double end = origin + scale * count;
  return std::abs(origin) < kLimit && std::abs(end) < kLimit && std::abs(scale) < kLimit &&
         std::abs(scale) > 1.0 / 16384;
}

// The same sampling by hand, for scales and offsets beyond pixman's range.
void SampleNearestByHand(const Surface& source, const RECT& area, double originX, double scaleX, double originY,
                         double scaleY, std::uint32_t* out, int width, int height) {
  static constexpr double kTie = 1.0 / 65536;  // as pixman: a centre on an edge takes the lower pixel
  auto index = [](double origin, double scale, int i, LONG low, LONG high) {
    // Sample centre, nudged down by kTie and floored. With origin 0 and scale 2, output 1 centres
    // on 3.0 and floor(3 - 1/65536) gives pixel 2. Clamping to the area repeats its edge pixels,
    // as PAD does in the pixman path.
    const double at = std::floor(origin + (i + 0.5) * scale - kTie);
    return static_cast<int>(std::clamp<double>(at, low, high - 1));
  };
  for (int v = 0; v < height; ++v) {
    const std::uint32_t* row = source.Row(index(originY, scaleY, v, area.top, area.bottom));
    for (int u = 0; u < width; ++u) out[static_cast<std::size_t>(v) * width + u] = row[index(originX, scaleX, u, area.left, area.right)];
  }
}

}  // namespace

void SampleNearest(const Surface& source, const RECT& area, double originX, double scaleX, double originY,
                   double scaleY, std::uint32_t* out, int width, int height) {
  // An empty area or output leaves `out` untouched.
  if (IsRectEmpty(&area) || width <= 0 || height <= 0) return;
  // Origins are measured from the area's corner, because the pixman image below starts there.
  if (!FitsFixedPoint(originX - area.left, scaleX, width) || !FitsFixedPoint(originY - area.top, scaleY, height)) {
    SampleNearestByHand(source, area, originX, scaleX, originY, scaleY, out, width, height);
    return;
  }
  // The image aliases the area within the source surface. Its stride is the full surface row in
  // bytes, so it steps over the columns outside the area.
  auto* areaPixels = const_cast<std::uint32_t*>(source.Row(area.top) + area.left);
  pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, RectWidth(area), RectHeight(area), areaPixels,
                                                  source.Width() * 4);
  pixman_image_t* to = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, out, width * 4);
  if (from && to) {
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    // The transform maps output pixel x to source x = scaleX * x + (originX - area.left), and
    // likewise for y.
    transform.matrix[0][0] = pixman_double_to_fixed(scaleX);
    transform.matrix[0][2] = pixman_double_to_fixed(originX - area.left);
    transform.matrix[1][1] = pixman_double_to_fixed(scaleY);
    transform.matrix[1][2] = pixman_double_to_fixed(originY - area.top);
    pixman_image_set_transform(from, &transform);
    pixman_image_set_filter(from, PIXMAN_FILTER_NEAREST, nullptr, 0);
    // PAD clamps samples outside the area to its edge pixels.
    pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
    // PIXMAN_OP_SRC replaces output pixels, alpha byte included, instead of blending.
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, width, height);
  }
  // Only the images are released; both pixel buffers belong to the caller.
  if (from) pixman_image_unref(from);
  if (to) pixman_image_unref(to);
}

bool Transfer(DeviceContext& dc, TransferRect destination, const SourcePixels* source, TransferRect from,
              std::uint32_t rop, bool scale) {
  // The ternary code sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
  const auto code = static_cast<std::uint8_t>((rop >> 16) & 0xFF);
  const bool usesSource = RopUsesSource(code);
  if (usesSource && !source) return false;
  // A scaled transfer that needs the source fails when the source has zero width or height, since
  // the scale factors divide by the source size.
  if (usesSource && scale && (from.width == 0 || from.height == 0)) return false;

  std::optional<PaintTarget> target = dc.Target();
  if (!target) return true;  // the screen context draws nothing

  if (!scale) {
    // Sizes are taken as their magnitude (the most negative int included).
    destination.width = Magnitude(destination.width);
    destination.height = Magnitude(destination.height);
  }
  // The target's clip is cut to the destination box in surface coordinates.
  const RECT box = target->ToSurface(Normalised(destination));
  PixelRegion area = target->clip;
  area.Intersect(box);

  // Surface pixel of the source for destination surface pixel (x, y) in the
  // 1:1 case is (x + sourceDelta.x, y + sourceDelta.y).
  POINT sourceDelta{0, 0};
  RECT sourceBox{0, 0, 0, 0};
  if (usesSource) {
    if (!source->surface) return true;
    if (scale) {
      // Scaled sampling may only touch readable source pixels. When none overlap, the call
      // succeeds without drawing.
      sourceBox = Translated(Normalised(from), source->offset.x, source->offset.y);
      if (!IntersectRect(&sourceBox, &sourceBox, &source->readable)) return true;
    } else {
      // The delta is source surface pixel minus destination surface pixel. With from.x=5,
      // offset.x=10 and box.left=40, it is -25, so destination x 40 reads source x 15.
      sourceDelta = POINT{ClampCoordinate(std::int64_t{from.x} + source->offset.x - box.left),
                          ClampCoordinate(std::int64_t{from.y} + source->offset.y - box.top)};
      // Keeping only destination pixels whose source pixel is readable means the unscaled reads
      // below stay within the source surface.
      area.Intersect(Translated(source->readable, -sourceDelta.x, -sourceDelta.y));
    }
  }
  if (area.IsEmpty()) return true;

  const Conversion conversion =
      usesSource ? ConversionFor(*source, dc, target->monochrome) : Conversion{};
  // When source and destination share a surface, the buffered path reads every source pixel into
  // `pixels` before writing any. Overlapping rectangles therefore copy the pixels as they were
  // before the transfer.
  const bool sameSurface = usesSource && source->surface == target->surface;
  if (code == 0xCC && !scale && conversion.kind == Conversion::Kind::None && !sameSurface) {
    return CopyDirect(*source, sourceDelta, *target, area);
  }

  // The buffer covers the area's bounding box, and each clip box indexes into it by its offset
  // from `bounds`.
  const RECT bounds = area.Extents();
  const int boundsWidth = RectWidth(bounds);
  const int boundsHeight = RectHeight(bounds);
  std::vector<std::uint32_t> pixels;
  if (usesSource) {
    pixels.resize(static_cast<std::size_t>(boundsWidth) * static_cast<std::size_t>(boundsHeight));
    if (scale) {
      const RECT fromBox = Translated(Normalised(from), source->offset.x, source->offset.y);
      // The scale is source pixels per destination pixel: 100 source columns drawn into 50 gives
      // 2.0.
      const double scaleX = static_cast<double>(RectWidth(fromBox)) / RectWidth(box);
      const double scaleY = static_cast<double>(RectHeight(fromBox)) / RectHeight(box);
      // Mirroring applies when exactly one of the two widths (or heights) is negative; two
      // negatives cancel.
      const bool mirrorX = (destination.width < 0) != (from.width < 0);
      const bool mirrorY = (destination.height < 0) != (from.height < 0);
      // The clip may cut off the start of the box. Ten clipped columns at scale 2 start sampling
      // 20 source pixels in, counted from the right edge when mirrored.
      const double skipX = (bounds.left - box.left) * scaleX;
      const double skipY = (bounds.top - box.top) * scaleY;
      SampleNearest(*source->surface, sourceBox, mirrorX ? fromBox.right - skipX : fromBox.left + skipX,
                    mirrorX ? -scaleX : scaleX, mirrorY ? fromBox.bottom - skipY : fromBox.top + skipY,
                    mirrorY ? -scaleY : scaleY, pixels.data(), boundsWidth, boundsHeight);
    } else {
      for (int v = 0; v < boundsHeight; ++v) {
        const std::uint32_t* row = source->surface->Row(bounds.top + v + sourceDelta.y) + bounds.left + sourceDelta.x;
        std::copy_n(row, boundsWidth, pixels.data() + static_cast<std::size_t>(v) * boundsWidth);
      }
    }
    // Conversion runs after sampling, over the whole buffer.
    for (int v = 0; v < boundsHeight; ++v) {
      Convert(conversion, pixels.data() + static_cast<std::size_t>(v) * boundsWidth, boundsWidth);
    }
  }

  // The brush gives one solid pattern pixel, used by every row.
  const std::uint32_t pattern = PatternOf(dc, target->monochrome);
  for (const pixman_box32_t& part : area.Boxes()) {
    for (int y = part.y1; y < part.y2; ++y) {
      const std::uint32_t* sourceRow =
          usesSource ? pixels.data() + static_cast<std::size_t>(y - bounds.top) * boundsWidth + (part.x1 - bounds.left)
                     : nullptr;
      // Operations that do not use the source get a null source row.
      ApplyRop3Row(code, sourceRow, pattern, target->surface->Row(y) + part.x1, Width(part), target->monochrome);
    }
  }
  return true;
}
