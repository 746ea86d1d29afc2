#pragma once
// The fixed tables that take an RGB pixel to hue, saturation and lightness
// (whole degrees and whole percent) and back. Built once, immutable after,
// so any thread may read them.
//
// They hold the numbers of the plain layout (a 32-bit cell for every index,
// about 18 MB) packed for the frame path, in well under 1 MB:
// - cells are as narrow as their values;
// - only cells the frame path can reach are kept: saturation and lightness
//   give 2601 distinct {low, high} pairs, so channel values are kept per
//   pair rather than for all 101 x 101;
// - hue planes that are equal are kept once: a channel value depends on
//   the hue only through its weight k = hue (0..59), 60 (60..179),
//   240 - hue (180..239) or 0 (240..360), so 61 planes serve 361 hues;
// - a hue is kept as a one-byte code per dominant channel (each dominant
//   channel gives at most 122 distinct hues), which leads straight to the
//   three planes of the pixel's channels.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class HslTables {
 public:
  static constexpr int kPercentSteps = 101;  // 0..100
  static constexpr int kHueSteps = 361;      // 0..360
  static constexpr int kGreyHue = 359;
  static constexpr int kPlanes = 61;         // weights 0..60
  static constexpr int kCodesPerChannel = 256;

  // Where the three channels of a pixel with one hue read their values:
  // red reads the plane of hue + 120, green the plane of the hue, blue the
  // plane of hue - 120 (wrapped); each is the plane's offset into
  // ChannelCells(), to which the pair id is added.
  struct HuePlanes {
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
    std::uint32_t hue;
  };

  HslTables();

  // Saturation % of a colour whose largest component is `a` and smallest `b` (a >= b).
  int Saturation(int a, int b) const { return m_saturation[Index2(a, b)]; }
  // Lightness % of a colour whose largest and smallest components are a and b.
  int Lightness(int a, int b) const { return m_lightness[static_cast<std::size_t>(a + b)]; }
  // Hue in degrees from difference = max - min, f = x1 - x2 + 255 with
  // |f - 255| <= difference, and the dominant channel (0 red, 1 green, 2 blue).
  int Hue(int difference, int f, int dominant) const {
    return static_cast<int>(PlanesOf(dominant, m_hueCodes[HueIndex(difference, f - 255, dominant)]).hue);
  }
  // Saturation % after scaling by the saturation setting `percent` (0..100; 50 keeps it).
  int ScaledSaturation(int saturation, int percent) const {
    return m_saturationScale[static_cast<std::size_t>(percent * kPercentSteps + saturation)];
  }
  int PairLow(int saturation, int lightness) const { return m_pairValues[PairId(saturation, lightness)].low; }
  int PairHigh(int saturation, int lightness) const { return m_pairValues[PairId(saturation, lightness)].high; }
  // One channel value 0..255 for a hue (0..360) and the {low, high} pair of
  // a saturation and lightness.
  int HueChannelOfPair(int hue, int saturation, int lightness) const {
    return m_channel[static_cast<std::size_t>(PlaneOfHue(hue)) * m_pairValues.size() + PairId(saturation, lightness)];
  }
  static int HueShiftUp(int hue) { return hue + 120 <= 360 ? hue + 120 : hue - 240; }
  static int HueShiftDown(int hue) { return hue >= 120 ? hue - 120 : hue + 240; }
  static int PlaneOfHue(int hue);

  // Raw access for the pixel loop.
  const std::uint8_t* SaturationCells() const { return m_saturation.data(); }
  const std::uint8_t* LightnessCells() const { return m_lightness.data(); }
  const std::uint8_t* HueCodeCells() const { return m_hueCodes.data(); }
  const HuePlanes* PlanesOfCodes() const { return m_planesOfCodes.data(); }
  const std::uint8_t* SaturationScaleRow(int percent) const {
    return m_saturationScale.data() + static_cast<std::size_t>(percent * kPercentSteps);
  }
  // [saturation * 101 + lightness] -> pair id.
  const std::uint16_t* PairIdCells() const { return m_pairIds.data(); }
  const std::uint8_t* ChannelCells() const { return m_channel.data(); }

  static std::size_t Index2(int a, int b) { return static_cast<std::size_t>(a) * 256 + static_cast<std::size_t>(b); }
  // Cells of one dominant channel, row by row of difference d: d*d .. d*d + 2d.
  static std::size_t HueIndex(int difference, int x1MinusX2, int dominant) {
    return static_cast<std::size_t>(dominant) * kHueCellsPerChannel +
           static_cast<std::size_t>(difference * difference + difference + x1MinusX2);
  }
  static constexpr std::size_t kHueCellsPerChannel = 256 * 256;

  std::size_t MemoryBytes() const;

 private:
  struct Pair {
    std::uint8_t low;
    std::uint8_t high;
  };

  std::size_t PairId(int saturation, int lightness) const {
    return m_pairIds[static_cast<std::size_t>(saturation * kPercentSteps + lightness)];
  }
  const HuePlanes& PlanesOf(int dominant, int code) const {
    return m_planesOfCodes[static_cast<std::size_t>(dominant * kCodesPerChannel + code)];
  }

  void FillRgbToHsl();
  void FillSaturationScale();
  void FillPairs();
  void FillChannel();
  void FillHue();

  std::vector<std::uint8_t> m_saturation;       // [a * 256 + b]
  std::vector<std::uint8_t> m_lightness;        // [a + b]
  std::vector<std::uint8_t> m_saturationScale;  // [percent * 101 + saturation]
  std::vector<std::uint16_t> m_pairIds;         // [saturation * 101 + lightness]
  std::vector<Pair> m_pairValues;               // [pair id]
  std::vector<std::uint8_t> m_channel;          // [weight * pairs + pair id]
  std::vector<std::uint8_t> m_hueCodes;         // see HueIndex
  std::vector<HuePlanes> m_planesOfCodes;       // [dominant * 256 + code]
};
