#pragma once
// Writes small RGBA pictures as PNG files for the embed tool's tests.

#include <string>

#include "rgba_image.h"

// Writes `image` (straight alpha, rows top-down) to `path`; false on failure.
bool WritePngFile(const std::string& path, const RgbaImage& image);
