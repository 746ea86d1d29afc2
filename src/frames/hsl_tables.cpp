#include "frames/hsl_tables.h"

#include <algorithm>

#include "frames/rounding.h"

namespace {

// Hues 0..59 and 180..239 each have a plane of their own; 60..179 share
// the plane that reads `high`, 240..360 the plane that reads `low`.
constexpr int kPlaneCount = 122;

int PlaneOfHue(int hue) {
  if (hue < 60) return hue;
  if (hue < 180) return 60;
  if (hue < 240) return hue - 119;
  return 121;
}

int HueOfPlane(int plane) {
  if (plane <= 60) return plane;
  if (plane < 121) return plane + 119;
  return 240;
}

double HueChannelPercent(int hue, int low, int high) {
  if (hue < 60) return low + static_cast<double>(hue * (high - low)) / 60;
  if (hue < 180) return high;
  if (hue < 240) return low + static_cast<double>((240 - hue) * (high - low)) / 60;
  return low;
}

}  // namespace

HslTables::HslTables()
    : m_saturation(256 * 256),
      m_lightness(511),
      m_saturationScale(kPlaneCells),
      m_pairs(kPlaneCells),
      m_hue(3 * kHueCellsPerChannel),
      m_hueChannel(static_cast<std::size_t>(kPlaneCount) * kPlaneCells) {
  FillRgbToHsl();
  FillSaturationScale();
  FillHueChannel();
  FillHue();
  FillPairs();
}

void HslTables::FillRgbToHsl() {
  for (int sum = 0; sum <= 510; ++sum) {
    m_lightness[static_cast<std::size_t>(sum)] = static_cast<std::uint8_t>(Nearest(sum / 255.0 * 50));
  }
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      int saturation = 0;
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
    const double factor = (percent / 100.0 - 0.5) * 2 + 1;
    for (int s = 0; s < kPercentSteps; ++s) {
      const int scaled = std::min(100, Nearest(s / 100.0 * factor * 100));
      m_saturationScale[static_cast<std::size_t>(percent * kPercentSteps + s)] = static_cast<std::uint8_t>(scaled);
    }
  }
}

void HslTables::FillHueChannel() {
  for (int plane = 0; plane < kPlaneCount; ++plane) {
    const int hue = HueOfPlane(plane);
    std::uint8_t* cells = m_hueChannel.data() + static_cast<std::size_t>(plane) * kPlaneCells;
    for (int low = 0; low < kPercentSteps; ++low) {
      for (int high = 0; high < kPercentSteps; ++high) {
        const double x = HueChannelPercent(hue, low, high);
        *cells++ = static_cast<std::uint8_t>(std::min(255, Nearest(x / 100 * 255)));
      }
    }
  }
  for (int hue = 0; hue < kHueSteps; ++hue) {
    auto offset = [](int h) { return static_cast<std::uint32_t>(PlaneOfHue(h) * kPlaneCells); };
    m_huePlanes[static_cast<std::size_t>(hue)] = {offset(HueShiftUp(hue)), offset(hue), offset(HueShiftDown(hue)), 0};
  }
}

void HslTables::FillHue() {
  for (int dominant = 0; dominant < 3; ++dominant) m_hue[HueIndex(0, 0, dominant)] = kGreyHue;
  for (int difference = 1; difference < 256; ++difference) {
    for (int x = -difference; x <= difference; ++x) {
      const double g = ((x + 255) / 255.0 - 1) / (difference / 255.0);
      for (int dominant = 0; dominant < 3; ++dominant) {
        double hue = 60 * (g + 2 * dominant);
        if (hue < 0) hue += 360;
        if (hue > 360) hue -= 360;
        m_hue[HueIndex(difference, x, dominant)] = static_cast<std::uint16_t>(Nearest(hue));
      }
    }
  }
}

void HslTables::FillPairs() {
  for (int s = 0; s < kPercentSteps; ++s) {
    const double saturation = s / 100.0;
    for (int l = 0; l < kPercentSteps; ++l) {
      const double lightness = l / 100.0;
      int high = l <= 50 ? Nearest((saturation + 1) * lightness * 100)
                         : Nearest((lightness + saturation - lightness * saturation) * 100);
      high = std::min(100, high);
      const int low = Nearest((2 * lightness - high / 100.0) * 100);
      m_pairs[static_cast<std::size_t>(s * kPercentSteps + l)] = static_cast<std::uint16_t>(low * kPercentSteps + high);
    }
  }
}

std::size_t HslTables::MemoryBytes() const {
  return sizeof(*this) + m_saturation.size() + m_lightness.size() + m_saturationScale.size() +
         m_pairs.size() * sizeof(std::uint16_t) + m_hue.size() * sizeof(std::uint16_t) + m_hueChannel.size();
}
