#pragma once
// A plain, literal model of the frame path, kept as the yardstick the fast
// path is measured and checked against: tables of 32-bit cells reached
// through row pointers, every cell built in full, a flag test per pixel per
// stage, the working values held as members.

#include <cstdint>

#include "frames/adjustment_settings.h"

namespace reference {

// rows x cols 32-bit cells, one allocation per row.
class IntGrid {
 public:
  IntGrid() = default;
  IntGrid(const IntGrid&) = delete;
  IntGrid& operator=(const IntGrid&) = delete;
  ~IntGrid() { Release(); }

  void Create(std::int32_t rows, std::int32_t cols);
  void Release();
  std::int32_t* operator[](std::int32_t row) const { return m_rows[row]; }

 private:
  std::int32_t m_rowCount = 0;
  std::int32_t m_colCount = 0;
  std::int32_t** m_rows = nullptr;
  bool m_built = false;
};

// `count` grids of equal shape.
class IntGridArray {
 public:
  IntGridArray() = default;
  IntGridArray(const IntGridArray&) = delete;
  IntGridArray& operator=(const IntGridArray&) = delete;
  ~IntGridArray() { Release(); }

  void Create(std::int32_t count, std::int32_t rows, std::int32_t cols);
  void Release();
  IntGrid& operator[](std::int32_t index) const { return m_grids[index]; }

 private:
  std::int32_t m_count = 0;
  IntGrid* m_grids = nullptr;
  bool m_built = false;
};

struct Tables {
  Tables();
  void Update(const AdjustmentSettings& settings, bool imageShown);

  std::uint8_t toneCurve[256];
  std::uint8_t redCurve[256];
  std::uint8_t greenCurve[256];
  std::uint8_t blueCurve[256];
  bool redOn;
  bool greenOn;
  bool blueOn;
  bool saturationOn;
  bool brightnessOn;
  bool contrastOn;
  std::int32_t saturationPercent;
  IntGridArray hslPairs;
  IntGridArray hueChannel;
  IntGrid saturationScale;
  IntGridArray hueTable;
  IntGrid hueShifts;
  IntGridArray rgbToHsl;
};

// The per-frame pixel walk.
class FrameWalker {
 public:
  FrameWalker(std::int32_t width, std::int32_t height) : m_width(width), m_height(height) {}
  void Process(const Tables& tables, std::uint8_t* buffer);

 private:
  std::int32_t m_width;
  std::int32_t m_height;
  std::int32_t m_red = 0, m_green = 0, m_blue = 0, m_hue = 0, m_saturation = 0, m_lightness = 0,
               m_difference = 0, m_first = 0, m_second = 0, m_dominant = 0, m_maximum = 0, m_minimum = 0;
};

}  // namespace reference
