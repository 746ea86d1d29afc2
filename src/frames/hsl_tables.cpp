/*
 * Builds the fixed HSL lookup tables once, in the constructor. The fill order matters: FillPairs
 * creates the pair ids and values, FillChannel sizes its planes by the pair count, and FillHue
 * stores plane offsets scaled by that final count, so both must follow FillPairs. Inside
 * FillRgbToHsl, lightness is filled before saturation because the saturation formula reads
 * Lightness. Construction throws when a pair or a hue code falls outside what the layout holds.
 */
#include "frames/hsl_tables.h"

#include <algorithm>
#include <stdexcept>

#include "frames/rounding.h"

namespace {

// The channel value, in percent, of the plane of weight k (see PlaneOfHue).
double ChannelPercent(int weight, int low, int high) {
  // Weight 30 with low 20 and high 80 gives 20 + 30 * 60 / 60 = 50%.
  return low + static_cast<double>(weight * (high - low)) / 60;
}

}  // namespace

// The weight rises with the hue to 59, holds at 60 through 179, falls from 60 at 180 to 1 at 239,
// and is 0 from 240; hue 200 gives 40.
int HslTables::PlaneOfHue(int hue) {
  if (hue < 60) return hue;
  if (hue < 180) return 60;
  if (hue < 240) return 240 - hue;
  return 0;
}

HslTables::HslTables()
    : m_saturation(256 * 256),
      m_lightness(511),
      m_saturationScale(kPercentSteps * kPercentSteps),
      m_pairIds(kPercentSteps * kPercentSteps),
      m_hueCodes(3 * kHueCellsPerChannel),
      m_planesOfCodes(3 * kCodesPerChannel) {
  FillRgbToHsl();
  FillSaturationScale();
  FillPairs();
  FillChannel();
  FillHue();
}

void HslTables::FillRgbToHsl() {
  // Lightness is half the component sum in percent: a sum of 255 gives 50 and 510 gives 100.
  for (int sum = 0; sum <= 510; ++sum) {
    m_lightness[static_cast<std::size_t>(sum)] = static_cast<std::uint8_t>(Nearest(sum / 255.0 * 50));
  }
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      int saturation = 0;
      // Only a > b gives saturation; cells with a <= b stay 0, so grey has 0. For a = 255 and b =
      // 0, lightness is 50, not above it, so d / f gives 100.
      if (a > b) {
        const double d = (a - b) / 255.0;
        const double f = (a + b) / 255.0;
        saturation = Lightness(a, b) > 50 ? Nearest(d / (2 - f) * 100) : Nearest(d / f * 100);
      }
      m_saturation[Index2(a, b)] = static_cast<std::uint8_t>(saturation);
    }
  }
}

void HslTables::FillSaturationScale() {
  for (int percent = 0; percent < kPercentSteps; ++percent) {
    // The factor runs from 0 at percent 0 through 1 at 50 to 2 at 100. At percent 75 it is 1.5,
    // taking saturation 60 to 90 and 80 to 120, capped to 100.
    const double factor = (percent / 100.0 - 0.5) * 2 + 1;
    for (int s = 0; s < kPercentSteps; ++s) {
      const int scaled = std::min(100, Nearest(s / 100.0 * factor * 100));
      m_saturationScale[static_cast<std::size_t>(percent * kPercentSteps + s)] = static_cast<std::uint8_t>(scaled);
    }
  }
}

// {low, high} for every saturation and lightness, each distinct pair given
// an id in order of appearance.
void HslTables::FillPairs() {
  std::vector<int> idOfPair(kPercentSteps * kPercentSteps, -1);
  for (int s = 0; s < kPercentSteps; ++s) {
    const double saturation = s / 100.0;
    for (int l = 0; l < kPercentSteps; ++l) {
      const double lightness = l / 100.0;
      int high = l <= 50 ? Nearest((saturation + 1) * lightness * 100)
                         : Nearest((lightness + saturation - lightness * saturation) * 100);
      high = std::min(100, high);
      // The other end of the pair is 2L - high; the check stops construction if rounding ever
      // pushes it outside 0..100.
      const int low = Nearest((2 * lightness - high / 100.0) * 100);
      if (low < 0 || low > 100) throw std::logic_error("HSL pair out of range");
      // Keyed by low * 101 + high, so equal pairs from different saturation and lightness share
      // one id.
      int& id = idOfPair[static_cast<std::size_t>(low * kPercentSteps + high)];
      if (id < 0) {
        id = static_cast<int>(m_pairValues.size());
        m_pairValues.push_back({static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(high)});
      }
      m_pairIds[static_cast<std::size_t>(s * kPercentSteps + l)] = static_cast<std::uint16_t>(id);
    }
  }
}

void HslTables::FillChannel() {
  const std::size_t pairs = m_pairValues.size();
  // One plane per weight, each as long as the pair count, so a cell sits at weight * pairs + id.
  m_channel.resize(kPlanes * pairs);
  for (int weight = 0; weight < kPlanes; ++weight) {
    for (std::size_t id = 0; id < pairs; ++id) {
      const double x = ChannelPercent(weight, m_pairValues[id].low, m_pairValues[id].high);
      m_channel[static_cast<std::size_t>(weight) * pairs + id] =
          static_cast<std::uint8_t>(std::min(255, Nearest(x / 100 * 255)));
    }
  }
}

// Hues per cell, coded per dominant channel; each code leads to its hue's planes.
void HslTables::FillHue() {
  const auto pairs = static_cast<std::uint32_t>(m_pairValues.size());
  // Offset of a hue's plane, counted in cells of m_channel.
  auto planeOffset = [pairs](int hue) { return static_cast<std::uint32_t>(PlaneOfHue(hue)) * pairs; };
  for (int dominant = 0; dominant < 3; ++dominant) {
    std::array<int, kHueSteps> codeOfHue;
    codeOfHue.fill(-1);
    int codes = 0;
    auto codeFor = [&](int hue) {
      int& code = codeOfHue[static_cast<std::size_t>(hue)];
      if (code < 0) {
        if (codes == kCodesPerChannel) throw std::logic_error("too many hues for one dominant channel");
        code = codes++;
        // A hue seen for the first time under this dominant channel takes the next code; its entry
        // records the planes for red (hue + 120), green (hue) and blue (hue - 120), plus the hue
        // itself.
        m_planesOfCodes[static_cast<std::size_t>(dominant * kCodesPerChannel + code)] = {
            planeOffset(HueShiftUp(hue)), planeOffset(hue), planeOffset(HueShiftDown(hue)),
            static_cast<std::uint32_t>(hue)};
      }
      return static_cast<std::uint8_t>(code);
    };
    // Difference 0 has a single cell, x = 0, which is coded as kGreyHue.
    m_hueCodes[HueIndex(0, 0, dominant)] = codeFor(kGreyHue);
    // Row d fills its 2d + 1 cells at d * d + d + x, so rows follow each other with no gaps: d = 1
    // takes cells 1..3, d = 2 takes 4..8, and d = 255 ends at 65535.
    for (int difference = 1; difference < 256; ++difference) {
      for (int x = -difference; x <= difference; ++x) {
        // g works out to x / difference, so -1..1; dominant 0 with x = -difference gives -60,
        // which wraps to 300.
        const double g = ((x + 255) / 255.0 - 1) / (difference / 255.0);
        double hue = 60 * (g + 2 * dominant);
        if (hue < 0) hue += 360;
        if (hue > 360) hue -= 360;
        m_hueCodes[HueIndex(difference, x, dominant)] = codeFor(Nearest(hue));
      }
    }
  }
}

// Counts the object itself plus each vector's elements at their element size; capacity beyond size
// is not counted.
std::size_t HslTables::MemoryBytes() const {
  return sizeof(*this) + m_saturation.size() + m_lightness.size() + m_saturationScale.size() +
         m_pairIds.size() * sizeof(std::uint16_t) + m_pairValues.size() * sizeof(Pair) + m_channel.size() +
         m_hueCodes.size() + m_planesOfCodes.size() * sizeof(HuePlanes);
}
