#pragma once
// Painting primitives shared by the shape, edge and text calls (private to
// the 2D layer). Areas are in surface pixels; everything stays inside the
// target's clip.

#include <cstdint>
#include <optional>

#include "platform/gfx/device_context_impl.h"

// Paints `area` with `pixel` through the binary mix R2_*.
void PaintArea(PaintTarget& target, PixelRegion area, std::uint32_t pixel, int mix);
void PaintRect(PaintTarget& target, const RECT& rect, std::uint32_t pixel, int mix);

// The colour a fill brush stands for: a brush object, or a system colour
// index + 1 in the handle's place. Nothing for a hollow brush; `valid` false
// for a handle that is neither.
std::optional<COLORREF> FillColour(HBRUSH brush, bool& valid);

// The pixels whose centres lie in the ellipse inscribed in `box`, in the
// rows that `limit` spans (the rest is not worked out).
PixelRegion EllipseArea(const RECT& box, const RECT& limit);
