#pragma once
// Writes 32-bit pixels (0xAARRGGBB, rows from the top) to a PNG file as
// opaque RGB.

#include <cstdint>
#include <string>

namespace vexmira::display {

// False, with the reason in `error` when given, if the file cannot be written.
bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height, int stride,
              std::string* error = nullptr);

}  // namespace vexmira::display
