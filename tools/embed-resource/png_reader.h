#pragma once
// Reading PNG files into straight-alpha RGBA (libpng's simplified reader:
// every colour type and depth comes out as 8-bit sRGB RGBA).

#include <string>

#include "rgba_image.h"

struct PngReadResult {
  RgbaImage image;
  std::string error;  // empty on success
};

PngReadResult ReadPngFile(const std::string& path);
