#include "skin/png_image.h"

#include <png.h>

#include <array>
#include <csetjmp>

#include "skin/regular_file.h"

namespace {

constexpr std::size_t kSignatureSize = 8;

// Destroys libpng's read and info structures on every way out.
class PngReader {
 public:
  PngReader() : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)) {
    if (m_png) m_info = png_create_info_struct(m_png);
  }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  ~PngReader() {
    if (m_png) png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
  }

  bool Valid() const { return m_png && m_info; }
  png_structp Png() const { return m_png; }
  png_infop Info() const { return m_info; }

 private:
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
};

// libpng reports errors by jumping back to the setjmp below, so nothing
// between the two may need destruction: this function holds only plain values.
bool ReadWholeImage(png_structp png, png_infop info, std::FILE* file) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_read_png(png, info, PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_16, nullptr);
  return true;
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
         (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

// The size in the header chunk, which a PNG file must start with, checked
// against the limits before libpng allocates the rows. The stream is left
// where it was.
bool SizeWithinLimits(std::FILE* file) {
  const long start = std::ftell(file);
  std::array<std::uint8_t, 24> head{};
  const std::size_t got = std::fread(head.data(), 1, head.size(), file);
  if (start < 0 || std::fseek(file, start, SEEK_SET) != 0) return false;
  if (got < head.size() || png_sig_cmp(head.data(), 0, kSignatureSize) != 0) return false;
  if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return false;
  const std::uint32_t width = BigEndian32(head.data() + 16);
  const std::uint32_t height = BigEndian32(head.data() + 20);
  return width > 0 && height > 0 && width <= PngImage::kMaxSide && height <= PngImage::kMaxSide &&
         std::int64_t{width} * height <= PngImage::kMaxPixels;
}

// The decoded rows (after the transforms) as 4-byte pixels; null for a
// colour type this reader does not convert.
std::unique_ptr<std::uint8_t[]> ConvertRows(png_structp png, png_infop info, int width, int height) {
  const png_byte colourType = png_get_color_type(png, info);
  png_bytepp rows = png_get_rows(png, info);
  if (!rows || png_get_bit_depth(png, info) != 8) return nullptr;
  int channels = 0;
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
      channels = 1;
      break;
    case PNG_COLOR_TYPE_RGB:
      channels = 3;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      channels = 2;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      channels = 4;
      break;
    default:
      return nullptr;
  }
  auto pixels = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::uint8_t* out = pixels.get();
  for (int y = 0; y < height; ++y) {
    const png_byte* in = rows[y];
    for (int x = 0; x < width; ++x, in += channels, out += 4) {
      switch (channels) {
        case 1:  // g -> g, g, g, 0
          out[0] = out[1] = out[2] = in[0];
          out[3] = 0;
          break;
        case 3:  // r, g, b -> b, g, r, 0
          out[0] = in[2];
          out[1] = in[1];
          out[2] = in[0];
          out[3] = 0;
          break;
        case 2:  // g, a -> g, g, g, a
          out[0] = out[1] = out[2] = in[0];
          out[3] = in[1];
          break;
        default:  // r, g, b, a -> b, g, r, a
          out[0] = in[2];
          out[1] = in[1];
          out[2] = in[0];
          out[3] = in[3];
          break;
      }
    }
  }
  return pixels;
}

}  // namespace

PngImage::~PngImage() = default;

bool PngImage::Load(const std::string& path) {
  m_loaded = false;
  UniqueFile file = OpenRegularFile(path);
  if (!file) return false;
  return LoadStream(file.get());
}

bool PngImage::LoadStream(std::FILE* file) {
  m_loaded = false;
  if (!file || !SizeWithinLimits(file)) return false;
  PngReader reader;
  if (!reader.Valid()) return false;
  png_set_user_limits(reader.Png(), kMaxSide, kMaxSide);
  if (!ReadWholeImage(reader.Png(), reader.Info(), file)) return false;
  const auto width = static_cast<int>(png_get_image_width(reader.Png(), reader.Info()));
  const auto height = static_cast<int>(png_get_image_height(reader.Png(), reader.Info()));
  std::unique_ptr<std::uint8_t[]> pixels = ConvertRows(reader.Png(), reader.Info(), width, height);
  if (!pixels) return false;
  m_pixels = std::move(pixels);
  m_width = width;
  m_height = height;
  m_loaded = true;
  return true;
}
