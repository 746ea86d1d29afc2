/*
 * Turns an RGBA picture into the bytes of a bitmap file in two passes. StoredPicture copies the
 * picture and rewrites each pixel for the chosen kind, failing at the first pixel that is not
 * fully opaque in an opaque bitmap. EncodeBitmapFile runs StoredPicture first. It then writes both
 * headers little-endian, followed by the converted rows bottom-up as B, G, R, plus A for the alpha
 * kind.
 */
#include "bitmap_file_encoder.h"

#include <cstddef>
#include <limits>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::int32_t kPixelsPerMetre = 2835;  // 72 dots per inch

// Appends each value low byte first, so U32(54) gives the bytes 54, 0, 0, 0.
class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
  void U8(std::uint8_t v) { m_out.push_back(v); }
  void U16(std::uint16_t v) {
    for (int i = 0; i < 2; ++i) m_out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) m_out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }

 private:
  std::vector<std::uint8_t>& m_out;
};

// Requires positive sizes and exactly 4 bytes per pixel. The product is taken in size_t so that
// large sizes cannot overflow int.
bool IsValid(const RgbaImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

// Turns one R, G, B, A pixel into the pixel that the encoding stores; false
// when the picture does not suit the encoding.
bool Convert(std::uint8_t* rgba, const BitmapEncoding& encoding) {
  switch (encoding.kind) {
    case BitmapKind::Opaque:
      return rgba[3] == 255;
    case BitmapKind::Alpha:
      return true;
    case BitmapKind::Keyed: {
      const RgbColour key = encoding.keyColour;
      // Example with key colour 255,0,255. A pixel with alpha 100 becomes 255,0,255 with alpha 0.
      // A pixel 255,0,255 with alpha 200 becomes 255,0,254 with alpha 255, because the lowest bit
      // of its blue is flipped.
      if (rgba[3] < kKeyedAlphaThreshold) {
        rgba[0] = key.r;
        rgba[1] = key.g;
        rgba[2] = key.b;
        rgba[3] = 0;
      } else {
        rgba[3] = 255;
        if (rgba[0] == key.r && rgba[1] == key.g && rgba[2] == key.b) rgba[2] ^= 1;
      }
      return true;
    }
  }
  // Reached only for a kind value outside the enumerators.
  return false;
}

}  // namespace

StoredPictureResult StoredPicture(const RgbaImage& image, const BitmapEncoding& encoding) {
  StoredPictureResult result;
  if (!IsValid(image)) {
    result.error = "the picture is empty or its pixel buffer does not match its size";
    return result;
  }
  // Converts a copy in place, row by row from the top.
  result.image = image;
  const auto width = static_cast<std::size_t>(image.width);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
      if (!Convert(result.image.pixels.data() + at, encoding)) {
        // The image is reset so that no half-converted picture is returned. Among the enumerators,
        // only Opaque can fail in Convert, hence the wording of the message.
        result.image = RgbaImage{};
        result.error = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") is not opaque: an opaque bitmap needs a fully opaque picture";
        return result;
      }
    }
  }
  return result;
}

EncodeResult EncodeBitmapFile(const RgbaImage& image, const BitmapEncoding& encoding) {
  EncodeResult result;
  const StoredPictureResult stored = StoredPicture(image, encoding);
  if (!stored.error.empty()) {
    result.error = stored.error;
    return result;
  }
  // The alpha kind stores 4 bytes per pixel; the other kinds store 3.
  const int bitsPerPixel = encoding.kind == BitmapKind::Alpha ? 32 : 24;
  const std::size_t bytesPerPixel = static_cast<std::size_t>(bitsPerPixel / 8);
  // Each row is padded to a multiple of 4 bytes. For example, width 5 at 3 bytes is 15, rounded up
  // to 16; 4-byte pixels never need padding.
  const std::size_t stride = (static_cast<std::size_t>(image.width) * bytesPerPixel + 3) / 4 * 4;
  const std::size_t imageSize = stride * static_cast<std::size_t>(image.height);
  const std::size_t fileSize = kFileHeaderSize + kInfoHeaderSize + imageSize;
  // The file header holds the file size in 32 bits.
  if (fileSize > std::numeric_limits<std::uint32_t>::max()) {
    result.error = "the picture is too large for a bitmap file";
    return result;
  }

  std::vector<std::uint8_t>& bytes = result.bytes;
  bytes.reserve(fileSize);
  LittleEndianWriter out(bytes);
  // File header.
  out.U8('B');
  out.U8('M');
  out.U32(static_cast<std::uint32_t>(fileSize));
  out.U32(0);  // reserved
  // Pixel data starts directly after both headers, at byte 54.
  out.U32(static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize));
  // Info header; a positive height means the rows are stored bottom-up.
  out.U32(static_cast<std::uint32_t>(kInfoHeaderSize));
  out.I32(image.width);
  out.I32(image.height);
  out.U16(1);  // planes
  out.U16(static_cast<std::uint16_t>(bitsPerPixel));
  out.U32(0);  // BI_RGB
  out.U32(static_cast<std::uint32_t>(imageSize));
  out.I32(kPixelsPerMetre);
  out.I32(kPixelsPerMetre);
  out.U32(0);  // colours used
  out.U32(0);  // important colours

  // Reads the converted pixels rather than the input, bottom row first, swapping R and B.
  for (int y = image.height - 1; y >= 0; --y) {
    const std::uint8_t* row =
        stored.image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4;
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * 4;
      out.U8(pixel[2]);
      out.U8(pixel[1]);
      out.U8(pixel[0]);
      if (bytesPerPixel == 4) out.U8(pixel[3]);
    }
    for (std::size_t pad = static_cast<std::size_t>(image.width) * bytesPerPixel; pad < stride; ++pad) out.U8(0);
  }
  return result;
}
