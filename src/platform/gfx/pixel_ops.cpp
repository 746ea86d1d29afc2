/*
 * Applies ternary and binary raster operations along a row of 32-bit pixels. Common codes take
 * direct loops, and any other code is worked out bit by bit through Rop3 or Rop2. On monochrome
 * targets, every bit outside kMonoWhite is then cleared.
 */
#include "platform/gfx/pixel_ops.h"

#include <algorithm>
#include <cstring>

namespace {

// A null source reads as 0 for each pixel.
template <typename Operation>
void ForEach(const std::uint32_t* source, std::uint32_t* destination, int count, Operation operation) {
  for (int i = 0; i < count; ++i) destination[i] = operation(source ? source[i] : 0, destination[i]);
}

}  // namespace

void ApplyRop3Row(std::uint8_t code, const std::uint32_t* source, std::uint32_t pattern, std::uint32_t* destination,
                  int count, bool monochrome) {
  if (count <= 0) return;
  switch (code) {
    case 0xCC:  // SRCCOPY
      // Needs a non-null source that does not overlap the destination row, as memcpy does.
      std::memcpy(destination, source, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
      break;
    case 0x88:  // SRCAND
      ForEach(source, destination, count, [](std::uint32_t s, std::uint32_t d) { return s & d; });
      break;
    case 0x66:  // SRCINVERT
      ForEach(source, destination, count, [](std::uint32_t s, std::uint32_t d) { return s ^ d; });
      break;
    case 0xEE:  // SRCPAINT
      ForEach(source, destination, count, [](std::uint32_t s, std::uint32_t d) { return s | d; });
      break;
    case 0xF0:  // PATCOPY
      std::fill(destination, destination + count, pattern);
      break;
    case 0x5A:  // PATINVERT
      ForEach(nullptr, destination, count, [pattern](std::uint32_t, std::uint32_t d) { return pattern ^ d; });
      break;
    default:
      // Any other code goes through the truth table, e.g. 0x00 gives 0 and 0xFF gives all ones; a
      // null source reads as 0.
      ForEach(source, destination, count,
              [code, pattern](std::uint32_t s, std::uint32_t d) { return Rop3(code, pattern, s, d); });
      break;
  }
  if (monochrome) {
    for (int i = 0; i < count; ++i) destination[i] &= kMonoWhite;
  }
}

void ApplyRop2Row(int mix, std::uint32_t pen, std::uint32_t* destination, int count, bool monochrome) {
  if (count <= 0) return;
  // No masking is done here, so the pen must already be a pixel of the surface's kind.
  if (mix == 13) {  // R2_COPYPEN
    std::fill(destination, destination + count, pen);
    return;
  }
  for (int i = 0; i < count; ++i) {
    // Worked: mix 7 gives table 6, whose minterms ~p&d and p&~d make p XOR d.
    destination[i] = Rop2(mix, pen, destination[i]);
    if (monochrome) destination[i] &= kMonoWhite;
  }
}
