/*
 * Answers size, bit-depth, four-character-code and name questions about pixel layouts from one
 * table, searched linearly by format, code or name. kUnknown has no row, so it gets 0 bits, no
 * code and the name "UNKNOWN". The RGB rows all carry code 0 and can be told apart only by name.
 */
#include "platform/devices/pixel_format.h"

#include <array>
#include <cctype>

#include "platform/base/guid.h"

namespace vexmira::devices {
namespace {

struct FormatFacts {
  PixelFormat format;
  std::string_view name;
  DWORD fourcc;
  WORD bits;
};

// Row order is also the search order: the first row with a matching code or name wins.
constexpr std::array kFacts{
    FormatFacts{PixelFormat::kRgb24, "RGB24", 0, 24},
    FormatFacts{PixelFormat::kRgb32, "RGB32", 0, 32},
    FormatFacts{PixelFormat::kRgb565, "RGB565", 0, 16},
    FormatFacts{PixelFormat::kRgb555, "RGB555", 0, 16},
    FormatFacts{PixelFormat::kRgb8, "RGB8", 0, 8},
    FormatFacts{PixelFormat::kYuy2, "YUY2", MakeFourCC('Y', 'U', 'Y', '2'), 16},
    FormatFacts{PixelFormat::kUyvy, "UYVY", MakeFourCC('U', 'Y', 'V', 'Y'), 16},
    FormatFacts{PixelFormat::kI420, "I420", MakeFourCC('I', '4', '2', '0'), 12},
    FormatFacts{PixelFormat::kYv12, "YV12", MakeFourCC('Y', 'V', '1', '2'), 12},
    FormatFacts{PixelFormat::kNv12, "NV12", MakeFourCC('N', 'V', '1', '2'), 12},
    FormatFacts{PixelFormat::kMjpg, "MJPG", MakeFourCC('M', 'J', 'P', 'G'), 24},
};

const FormatFacts* FactsOf(PixelFormat format) {
  for (const auto& facts : kFacts) {
    if (facts.format == format) return &facts;
  }
  return nullptr;
}

// Each character goes through unsigned char because std::toupper is undefined for negative values
// other than EOF.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

bool IsRgb(PixelFormat format) {
  switch (format) {
    case PixelFormat::kRgb24:
    case PixelFormat::kRgb32:
    case PixelFormat::kRgb565:
    case PixelFormat::kRgb555:
    case PixelFormat::kRgb8:
      return true;
    default:
      return false;
  }
}

std::size_t RgbStride(PixelFormat format, int width) {
  const FormatFacts* facts = FactsOf(format);
  // Layouts that are in the table but are not RGB, such as YUY2, give 0 here.
  if (facts == nullptr || !IsRgb(format) || width <= 0) return 0;
  const std::size_t bits = static_cast<std::size_t>(width) * facts->bits;
  // Rounds each row up to whole 32-bit words: width 3 in RGB24 is 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes.
  return ((bits + 31) / 32) * 4;
}

std::size_t FrameBytes(PixelFormat format, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  switch (format) {
    case PixelFormat::kRgb24:
    case PixelFormat::kRgb32:
    case PixelFormat::kRgb565:
    case PixelFormat::kRgb555:
    case PixelFormat::kRgb8:
      return RgbStride(format, width) * h;
    case PixelFormat::kYuy2:
    case PixelFormat::kUyvy:
      // Each pair of pixels shares 4 bytes, and an odd width is rounded up: width 3 takes 8 bytes
      // per row.
      return ((w + 1) / 2) * 4 * h;
    case PixelFormat::kI420:
    case PixelFormat::kYv12:
    case PixelFormat::kNv12:
      // A full-size luma plane plus two chroma planes at half width and half height, each rounded
      // up: 3 by 3 gives 9 + 2 * 2 * 2 = 17 bytes.
      return w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2);
    case PixelFormat::kMjpg:
    case PixelFormat::kUnknown:
      return 0;
  }
  // Reached only for a value outside the enumerators.
  return 0;
}

WORD BitsPerPixel(PixelFormat format) {
  const FormatFacts* facts = FactsOf(format);
  return facts != nullptr ? facts->bits : 0;
}

DWORD FourCC(PixelFormat format) {
  const FormatFacts* facts = FactsOf(format);
  return facts != nullptr ? facts->fourcc : 0;
}

std::optional<PixelFormat> PixelFormatFromFourCC(DWORD fourcc) {
  // Code 0 is refused first, because every RGB row has code 0 and it would otherwise match RGB24.
  if (fourcc == 0) return std::nullopt;
  for (const auto& facts : kFacts) {
    if (facts.fourcc == fourcc) return facts.format;
  }
  // Aliases are checked after the table: YUYV reads as YUY2 and IYUV as I420.
  if (fourcc == MakeFourCC('Y', 'U', 'Y', 'V')) return PixelFormat::kYuy2;
  if (fourcc == MakeFourCC('I', 'Y', 'U', 'V')) return PixelFormat::kI420;
  return std::nullopt;
}

std::optional<PixelFormat> PixelFormatFromName(std::string_view name) {
  for (const auto& facts : kFacts) {
    if (EqualIgnoringCase(facts.name, name)) return facts.format;
  }
  // Also accepts YUYV, IYUV and MJPEG as other names for YUY2, I420 and MJPG.
  if (EqualIgnoringCase(name, "YUYV")) return PixelFormat::kYuy2;
  if (EqualIgnoringCase(name, "IYUV")) return PixelFormat::kI420;
  if (EqualIgnoringCase(name, "MJPEG")) return PixelFormat::kMjpg;
  return std::nullopt;
}

std::string_view PixelFormatName(PixelFormat format) {
  const FormatFacts* facts = FactsOf(format);
  return facts != nullptr ? facts->name : std::string_view("UNKNOWN");
}

}  // namespace vexmira::devices
