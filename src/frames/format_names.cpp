/*
 * Names video subtypes and sizes for the format list, decides which capabilities it offers, and
 * turns a frame-rate list entry into a frame time.
 */
#include "frames/format_names.h"

#include <cstring>

#include "platform/media/media_type.h"

namespace {

// XXXXXXXX-0000-0010-8000-00AA00389B71
bool IsFourCcSubtype(const GUID& subtype) {
  // A four-character code subtype differs from the base for code 0 only in Data1, so Data1 is
  // cleared and the rest compared byte by byte.
  const GUID base = GuidFromFourCC(0);
  GUID probe = subtype;
  probe.Data1 = 0;
  return std::memcmp(&probe, &base, sizeof(GUID)) == 0;
}

bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

}  // namespace

std::string FormatLabel(std::int32_t width, std::int32_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " ";
}

std::string SubtypeName(const GUID& subtype) {
  if (IsFourCcSubtype(subtype)) {
    std::string name(4, '\0');
    // Byte i of the name is bits 8i..8i+7 of Data1, lowest byte first.
    for (int i = 0; i < 4; ++i) name[static_cast<std::size_t>(i)] = static_cast<char>((subtype.Data1 >> (8 * i)) & 0xFF);
    return name;
  }
  if (SameGuid(subtype, MEDIASUBTYPE_RGB8)) return "RGB8";
  if (SameGuid(subtype, MEDIASUBTYPE_RGB555)) return "RGB555";
  if (SameGuid(subtype, MEDIASUBTYPE_RGB565)) return "RGB565";
  if (SameGuid(subtype, MEDIASUBTYPE_RGB24)) return "RGB24";
  if (SameGuid(subtype, MEDIASUBTYPE_RGB32)) return "RGB32";
  return "UNKNOWN";
}

bool IsListedCapability(const GUID& subtype, std::int32_t width) {
  return SubtypeName(subtype) != "RGB24" && width <= 800;
}

std::int64_t FrameTimeOfRateEntry(int index) {
  // Entry 0 and negative indices use k = 6, so 10000000 / 30 = 333333 units; entry 2 gives 10 a
  // second, 1000000 units.
  const std::int32_t k = index <= 0 ? 6 : index;
  return static_cast<std::int64_t>(10000000 / (5 * k));
}
