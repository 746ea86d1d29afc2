/*
 * Decodes a bitmap file, or a bare info header and what follows it, into top-down 0xAARRGGBB
 * pixels. Every read goes through Bytes, whose bounds checks turn short input into failure.
 * DecodeBmp reads the optional file header, lets ReadInfoHeader fill a Layout, and refuses what
 * Acceptable rejects. It then reads the palette and checks that all rows fit in the input. Finally
 * DecodeRow converts each stored row, placing it at its on-screen row.
 */
#include "platform/gfx/bmp_reader.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr std::uint32_t kCompressionAlphaBitFields = 6;

// Little-endian reads that fail instead of reading past the end.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> data) : m_data(data) {}

  // Compares count with the room left after offset instead of adding the two, so a huge offset or
  // count cannot wrap around and pass.
  bool Has(std::uint64_t offset, std::uint64_t count) const {
    return offset <= m_data.size() && count <= m_data.size() - offset;
  }
  std::optional<std::uint32_t> U16(std::uint64_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    return static_cast<std::uint32_t>(m_data[offset] | (m_data[offset + 1] << 8));
  }
  std::optional<std::uint32_t> U32(std::uint64_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(m_data[offset]) | (static_cast<std::uint32_t>(m_data[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(m_data[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(m_data[offset + 3]) << 24);
  }
  const std::uint8_t* At(std::uint64_t offset) const { return m_data.data() + offset; }
  std::uint64_t Size() const { return m_data.size(); }

 private:
  std::span<const std::uint8_t> m_data;
};

// One colour channel held in a bit field of a pixel.
class Channel {
 public:
  Channel() = default;
  // For mask 0x7C00 the shift is 10 and mask >> 10 is 0x1F, so bits is 5. A zero mask leaves the
  // channel absent, and Extract then returns 0.
  explicit Channel(std::uint32_t mask) : m_mask(mask) {
    if (mask == 0) return;
    m_shift = std::countr_zero(mask);
    m_bits = 32 - std::countl_zero(mask >> m_shift);
  }
  std::uint32_t Extract(std::uint32_t pixel) const {
    if (m_bits == 0) return 0;
    const std::uint32_t value = (pixel & m_mask) >> m_shift;
    // Fields of 8 or more bits keep their top 8 bits. Narrower fields are scaled to 0..255 with
    // rounding: a 5-bit value of 16 gives (16 * 255 + 15) / 31 = 132, and 31 gives 255.
    if (m_bits >= 8) return value >> (m_bits - 8);
    const std::uint32_t maximum = (1u << m_bits) - 1;
    return (value * 255 + maximum / 2) / maximum;
  }
  bool Present() const { return m_bits > 0; }

 private:
  std::uint32_t m_mask = 0;
  int m_shift = 0;
  int m_bits = 0;
};

// What the info header says about the picture. ReadInfoHeader fills it, and DecodeBmp may add
// default masks.
struct Layout {
  std::int64_t width = 0;
  std::int64_t height = 0;  // magnitude
  bool bottomUp = true;
  std::uint32_t bitCount = 0;
  std::uint32_t compression = kCompressionRgb;
  std::uint32_t coloursUsed = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool hasMasks = false;
  std::uint64_t afterHeader = 0;  // offset of what follows the info header (masks, palette)
  std::uint32_t paletteEntrySize = 4;
};

bool ValidHeaderSize(std::uint32_t size) {
  return size == kCoreHeaderSize || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

std::optional<Layout> ReadInfoHeader(const Bytes& bytes, std::uint64_t start) {
  const std::optional<std::uint32_t> size = bytes.U32(start);
  if (!size || !ValidHeaderSize(*size) || !bytes.Has(start, *size)) return std::nullopt;
  Layout layout;
  layout.afterHeader = start + *size;
  // The 12-byte core header holds unsigned 16-bit sizes, so its pictures are always bottom-up and
  // its palette entries take 3 bytes. The Has check above makes the dereferenced reads safe.
  if (*size == kCoreHeaderSize) {
    layout.width = *bytes.U16(start + 4);
    layout.height = *bytes.U16(start + 6);
    if (*bytes.U16(start + 8) != 1) return std::nullopt;
    layout.bitCount = *bytes.U16(start + 10);
    layout.paletteEntrySize = 3;
    return layout;
  }
  // Width and height are signed 32-bit. A negative height marks a top-down picture, and a negative
  // width is left for Acceptable to refuse.
  layout.width = static_cast<std::int32_t>(*bytes.U32(start + 4));
  const auto height = static_cast<std::int32_t>(*bytes.U32(start + 8));
  layout.bottomUp = height > 0;
  layout.height = std::llabs(static_cast<long long>(height));
  if (*bytes.U16(start + 12) != 1) return std::nullopt;
  layout.bitCount = *bytes.U16(start + 14);
  layout.compression = *bytes.U32(start + 16);
  layout.coloursUsed = *bytes.U32(start + 32);
  const bool bitFields =
      layout.compression == kCompressionBitFields || layout.compression == kCompressionAlphaBitFields;
  if (bitFields) {
    // The masks sit inside the larger headers, or just after the 40-byte one.
    const std::uint32_t count = layout.compression == kCompressionAlphaBitFields || *size >= 56 ? 4 : 3;
    const std::uint64_t at = start + 40;
    if (!bytes.Has(at, count * 4)) return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) layout.masks[i] = *bytes.U32(at + i * 4);
    layout.hasMasks = true;
    // Only with the 40-byte header do the masks lie outside it, so the palette and pixels start
    // after them.
    if (*size == 40) layout.afterHeader += count * 4;
  }
  return layout;
}

bool Acceptable(const Layout& layout) {
  if (layout.width <= 0 || layout.height <= 0) return false;
  if (layout.width > kMaxImageSide || layout.height > kMaxImageSide) return false;
  // Each side is at most 16384, so the product cannot overflow. For example, 4096 x 4096 = 2^24
  // passes, while 4097 x 4096 is refused.
  if (layout.width * layout.height > kMaxImagePixels) return false;
  switch (layout.bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
      return layout.compression == kCompressionRgb;
    case 16:
    case 32:
      // hasMasks is set only for bit-field compression, so any other compression is refused here.
      return layout.compression == kCompressionRgb || layout.hasMasks;
    default:
      return false;
  }
}

std::uint32_t Pixel(std::uint32_t alpha, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

// The palette of a 1-, 4- or 8-bit picture. Where the file header says where
// the pixels start, a palette shorter than declared (common in files written
// by other programs) is read as far as it goes; missing entries are black.
std::vector<std::uint32_t> ReadPalette(const Bytes& bytes, const Layout& layout,
                                       std::optional<std::uint64_t> pixelOffset, bool& ok) {
  std::vector<std::uint32_t> palette;
  ok = true;
  // Pictures above 8 bits have no palette, and ok stays true.
  if (layout.bitCount > 8) return palette;
  // A zero count means the full 2^bitCount entries, for example 16 for 4 bits. Declared counts
  // above 256 are cut to 256.
  std::uint64_t count = layout.coloursUsed == 0 ? (1u << layout.bitCount) : layout.coloursUsed;
  if (count > 256) count = 256;
  // DecodeBmp has already checked that pixelOffset is not below afterHeader, so this cannot wrap.
  // Example: header ending at 54 and pixels at 118 leave (118 - 54) / 4 = 16 entries.
  if (pixelOffset) count = std::min<std::uint64_t>(count, (*pixelOffset - layout.afterHeader) / layout.paletteEntrySize);
  if (!bytes.Has(layout.afterHeader, count * layout.paletteEntrySize)) {
    ok = false;
    return palette;
  }
  const std::uint8_t* entry = bytes.At(layout.afterHeader);
  for (std::uint64_t i = 0; i < count; ++i, entry += layout.paletteEntrySize) {
    // Entries are stored blue, green, red; a fourth byte is skipped and alpha is 0.
    palette.push_back(Pixel(0, entry[2], entry[1], entry[0]));
  }
  return palette;
}

void DecodeRow(const std::uint8_t* in, const Layout& layout, const std::vector<std::uint32_t>& palette,
               const Channel (&channels)[4], std::uint32_t* out) {
  const auto width = static_cast<int>(layout.width);
  switch (layout.bitCount) {
    case 1:
    case 4:
    case 8: {
      const unsigned bits = layout.bitCount;
      const unsigned perByte = 8 / bits;
      const unsigned mask = (1u << bits) - 1;
      for (int x = 0; x < width; ++x) {
        const unsigned byte = in[static_cast<unsigned>(x) / perByte];
        // Earlier pixels sit in higher bits. At 4 bits, x = 0 uses shift 4 and x = 1 uses shift 0;
        // at 1 bit, x = 0 uses shift 7.
        const unsigned shift = 8 - bits * (static_cast<unsigned>(x) % perByte + 1);
        const unsigned index = (byte >> shift) & mask;
        // Indices past the palette's end give black.
        out[x] = index < palette.size() ? palette[index] : 0;
      }
      break;
    }
    case 24:
      for (int x = 0; x < width; ++x, in += 3) out[x] = Pixel(0, in[2], in[1], in[0]);
      break;
    case 16:
    case 32: {
      const unsigned step = layout.bitCount / 8;
      for (int x = 0; x < width; ++x, in += step) {
        std::uint32_t value = static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8);
        if (step == 4) value |= (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
        // Without masks, the little-endian value already has the 0xAARRGGBB layout.
        if (step == 4 && !layout.hasMasks) {
          out[x] = value;  // blue, green, red and the fourth byte as they stand
        } else {
          // A 16-bit picture reaches here with the 5-5-5 masks from DecodeBmp when the file gives
          // none. An absent alpha channel yields 0.
          out[x] = Pixel(channels[3].Extract(value), channels[0].Extract(value), channels[1].Extract(value),
                         channels[2].Extract(value));
        }
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

std::optional<DecodedImage> DecodeBmp(std::span<const std::uint8_t> file, bool hasFileHeader) {
  const Bytes bytes(file);
  std::uint64_t infoStart = 0;
  std::optional<std::uint64_t> pixelOffset;
  if (hasFileHeader) {
    if (!bytes.Has(0, kFileHeaderSize) || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    // The 14-byte check above makes this read safe.
    pixelOffset = *bytes.U32(10);
    infoStart = kFileHeaderSize;
  }
  std::optional<Layout> layout = ReadInfoHeader(bytes, infoStart);
  if (!layout || !Acceptable(*layout)) return std::nullopt;
  // Plain 16-bit pixels take 5 bits each of red, green and blue, with the top bit unused.
  if (layout->bitCount == 16 && !layout->hasMasks) {
    layout->masks[0] = 0x7C00;
    layout->masks[1] = 0x03E0;
    layout->masks[2] = 0x001F;
  }
  // Pixel data cannot start inside the header or masks.
  if (pixelOffset && *pixelOffset < layout->afterHeader) return std::nullopt;
  bool paletteOk = false;
  const std::vector<std::uint32_t> palette = ReadPalette(bytes, *layout, pixelOffset, paletteOk);
  if (!paletteOk) return std::nullopt;
  // Without a file header, the pixels follow the palette directly.
  if (!pixelOffset) pixelOffset = layout->afterHeader + palette.size() * layout->paletteEntrySize;

  // Rows are padded to 4 bytes: 3 pixels at 24 bits is 72 bits, so a row takes 12 bytes, and the
  // unpadded last row takes 9 bytes.
  const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(layout->width) * layout->bitCount + 31) / 32) * 4;
  const std::uint64_t lastRowBytes = (static_cast<std::uint64_t>(layout->width) * layout->bitCount + 7) / 8;
  // Acceptable ensures height is at least 1, so height - 1 below cannot wrap.
  const auto height = static_cast<std::uint64_t>(layout->height);
  // The last row may come without its padding.
  if (!bytes.Has(*pixelOffset, rowBytes * (height - 1) + lastRowBytes)) return std::nullopt;

  const Channel channels[4] = {Channel(layout->masks[0]), Channel(layout->masks[1]), Channel(layout->masks[2]),
                               Channel(layout->masks[3])};
  DecodedImage image;
  image.width = static_cast<int>(layout->width);
  image.height = static_cast<int>(layout->height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (std::uint64_t row = 0; row < height; ++row) {
    // Bottom-up files store the bottom row first, so stored row 0 lands at y = height - 1.
    const std::uint64_t y = layout->bottomUp ? height - 1 - row : row;
    DecodeRow(bytes.At(*pixelOffset + row * rowBytes), *layout, palette, channels,
              image.pixels.data() + y * static_cast<std::uint64_t>(image.width));
  }
  return image;
}
