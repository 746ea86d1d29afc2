#pragma once
// The pictures of the program, as bitmap files (14-byte file header, 40-byte
// info header, rows bottom-up). The build renders each from its SVG in
// art/ and embed-resource generates these functions; each view stays valid
// for the life of the program.

#include <cstdint>
#include <span>

namespace vexmira::resources::embedded {

// IDR_MAINFRAME, 32 bits per pixel with straight alpha, square.
std::span<const std::uint8_t> ProgramIcon16();
std::span<const std::uint8_t> ProgramIcon32();
std::span<const std::uint8_t> ProgramIcon48();
std::span<const std::uint8_t> ProgramIcon64();
// IDB_IDLE_PICTURE, 248 x 188, 24 bits per pixel.
std::span<const std::uint8_t> IdlePicture();
// IDB_VIDEO_AREA, 246 x 190, 24 bits per pixel.
std::span<const std::uint8_t> VideoArea();
// IDB_SKIN_BACKGROUND, 513 x 543, 24 bits per pixel, the key colour RGB(167, 79, 255)
// outside the window's outline.
std::span<const std::uint8_t> SkinBackground();

}  // namespace vexmira::resources::embedded
