#pragma once
// Encodes small PNG files with libpng's writer, for reader tests.

#include <png.h>

#include <optional>
#include <string>
#include <vector>

struct PngLayout {
  int width = 1;
  int height = 1;
  int bitDepth = 8;
  int colourType = PNG_COLOR_TYPE_RGB;
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;  // a tRNS chunk for palette images
  std::optional<png_color_16> transparentColour;  // a tRNS chunk for grey or RGB images
  std::vector<std::vector<png_byte>> rows;  // packed rows, top first, as libpng takes them
};

// The encoded file, or an empty string when libpng refused the description.
std::string EncodePng(const PngLayout& layout);
