#pragma once
// The fixed tables that take an RGB pixel to hue, saturation and lightness
// (whole degrees and whole percent) and back. Built once, immutable after,
// so any thread may read them.
//
// They hold the same numbers as the plain row-per-index layout (one 32-bit
// cell per index triple, about 18 MB) but are packed for the frame path:
// cells are as narrow as their values, only cells the frame path can reach
// are stored, and the hue planes that are identical (every hue in 60..179
// reads `high`, every hue from 240 up reads `low`) are stored once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class HslTables {
 public:
  static constexpr int kPercentSteps = 101;   // 0..100
  static constexpr int kHueSteps = 361;       // 0..360
  static constexpr int kPlaneCells = kPercentSteps * kPercentSteps;
  static constexpr int kGreyHue = 359;

  // Byte offsets of the three channel planes for one hue: red reads the
  // plane of hue + 120, green the plane of the hue, blue the plane of
  // hue - 120 (wrapped).
  struct HuePlanes {
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
    std::uint32_t unused;
  };

  HslTables();

  // Saturation % of a colour whose largest component is `a` and smallest `b` (a >= b).
  int Saturation(int a, int b) const { return m_saturation[Index2(a, b)]; }
  // Lightness % of a colour whose largest and smallest components are a and b.
  int Lightness(int a, int b) const { return m_lightness[static_cast<std::size_t>(a + b)]; }
  // Hue in degrees from difference = max - min, f = x1 - x2 + 255 with
  // |f - 255| <= difference, and the dominant channel (0 red, 1 green, 2 blue).
  int Hue(int difference, int f, int dominant) const {
    return m_hue[HueIndex(difference, f - 255, dominant)];
  }
  // Saturation % after scaling by the saturation setting `percent` (0..100; 50 keeps it).
  int ScaledSaturation(int saturation, int percent) const {
    return m_saturationScale[static_cast<std::size_t>(percent * kPercentSteps + saturation)];
  }
  int PairLow(int saturation, int lightness) const { return Pair(saturation, lightness) / kPercentSteps; }
  int PairHigh(int saturation, int lightness) const { return Pair(saturation, lightness) % kPercentSteps; }
  // One channel value 0..255 for a hue (0..360) and a {low, high} pair.
  int HueChannel(int hue, int low, int high) const {
    return m_hueChannel[PlaneOffset(hue) + static_cast<std::size_t>(low * kPercentSteps + high)];
  }
  static int HueShiftUp(int hue) { return hue + 120 <= 360 ? hue + 120 : hue - 240; }
  static int HueShiftDown(int hue) { return hue >= 120 ? hue - 120 : hue + 240; }

  // Raw access for the pixel loop.
  const std::uint8_t* SaturationCells() const { return m_saturation.data(); }
  const std::uint8_t* LightnessCells() const { return m_lightness.data(); }
  const std::uint16_t* HueCells() const { return m_hue.data(); }
  const std::uint8_t* SaturationScaleRow(int percent) const {
    return m_saturationScale.data() + static_cast<std::size_t>(percent * kPercentSteps);
  }
  // {low, high} of [saturation][lightness] as the plane offset low * 101 + high.
  const std::uint16_t* PairCells() const { return m_pairs.data(); }
  const std::uint8_t* HueChannelCells() const { return m_hueChannel.data(); }
  const HuePlanes* HuePlaneOffsets() const { return m_huePlanes.data(); }

  static std::size_t Index2(int a, int b) { return static_cast<std::size_t>(a) * 256 + static_cast<std::size_t>(b); }
  // Cells of one dominant channel, row by row of difference d: d*d .. d*d + 2d.
  static std::size_t HueIndex(int difference, int x1MinusX2, int dominant) {
    return static_cast<std::size_t>(dominant) * kHueCellsPerChannel +
           static_cast<std::size_t>(difference * difference + difference + x1MinusX2);
  }

  std::size_t MemoryBytes() const;

 private:
  static constexpr std::size_t kHueCellsPerChannel = 256 * 256;

  int Pair(int saturation, int lightness) const {
    return m_pairs[static_cast<std::size_t>(saturation * kPercentSteps + lightness)];
  }
  std::size_t PlaneOffset(int hue) const { return m_huePlanes[static_cast<std::size_t>(hue)].green; }

  void FillRgbToHsl();
  void FillSaturationScale();
  void FillHueChannel();
  void FillHue();
  void FillPairs();

  std::vector<std::uint8_t> m_saturation;       // [a * 256 + b]
  std::vector<std::uint8_t> m_lightness;        // [a + b]
  std::vector<std::uint8_t> m_saturationScale;  // [percent * 101 + saturation]
  std::vector<std::uint16_t> m_pairs;           // [saturation * 101 + lightness] -> low * 101 + high
  std::vector<std::uint16_t> m_hue;             // see HueIndex
  std::vector<std::uint8_t> m_hueChannel;       // distinct planes of [low * 101 + high]
  std::array<HuePlanes, kHueSteps> m_huePlanes{};
};
