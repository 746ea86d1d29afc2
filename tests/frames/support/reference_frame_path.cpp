/*
 * Builds the lookup tables of the literal frame path and walks a frame through them. The Tables
 * constructor fills the fixed tables once, and Update rebuilds the 256-entry curves and the stage
 * flags from the settings. FrameWalker::Process then reads both for each 3-byte pixel, applying
 * the channel gains, then the tone curve, then the saturation round trip.
 */
#include "frames/support/reference_frame_path.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace reference {
namespace {

std::int32_t nearest(double x) { return static_cast<std::int32_t>(std::trunc(x + 0.5)); }

}  // namespace

void IntGrid::Create(std::int32_t rows, std::int32_t cols) {
  m_rowCount = rows;
  m_colCount = cols;
  m_rows = new std::int32_t*[static_cast<std::size_t>(rows)];
  for (std::int32_t r = 0; r < rows; ++r) {
    m_rows[r] = new std::int32_t[static_cast<std::size_t>(cols)];
    std::memset(m_rows[r], 0, sizeof(std::int32_t) * static_cast<std::size_t>(cols));
  }
  m_built = true;
}

void IntGrid::Release() {
  // The m_built guard makes Release a no-op before Create and on a second call, so the destructor
  // can always call it.
  if (!m_built) return;
  for (std::int32_t r = 0; r < m_rowCount; ++r) delete[] m_rows[r];
  delete[] m_rows;
  m_built = false;
}

void IntGridArray::Create(std::int32_t count, std::int32_t rows, std::int32_t cols) {
  m_count = count;
  m_grids = new IntGrid[static_cast<std::size_t>(count)];
  for (std::int32_t k = 0; k < count; ++k) m_grids[k].Create(rows, cols);
  m_built = true;
}

void IntGridArray::Release() {
  if (!m_built) return;
  delete[] m_grids;
  m_built = false;
}

Tables::Tables() {
  std::memset(toneCurve, 0, 256);
  std::memset(redCurve, 0, 256);
  std::memset(greenCurve, 0, 256);
  std::memset(blueCurve, 0, 256);
  redOn = greenOn = blueOn = saturationOn = brightnessOn = contrastOn = false;
  saturationPercent = 50;

  hslPairs.Create(101, 101, 2);
  hueChannel.Create(361, 101, 101);
  saturationScale.Create(101, 101);
  hueTable.Create(256, 512, 3);
  hueShifts.Create(361, 2);
  rgbToHsl.Create(256, 256, 4);

  for (int a = 0; a <= 255; a++) {
    for (int b = 0; b <= 255; b++) {
      // Cell 0 is a-b, cell 1 is a-b+255 as an index 0..510 into hueTable, cell 2 is saturation
      // and cell 3 is lightness, both in percent; e.g. a=200, b=50 gives L=49 and, as L<=50,
      // S=round(150/250*100)=60.
      rgbToHsl[a][b][0] = a - b;
      rgbToHsl[a][b][1] = a - b + 255;
      int L = nearest((a + b) / 255.0 * 50);
      rgbToHsl[a][b][3] = L;
      if (a <= b) {
        rgbToHsl[a][b][2] = 0;
      } else {
        double D = (a - b) / 255.0;
        double F = (a + b) / 255.0;
        if (L > 50)
          rgbToHsl[a][b][2] = nearest(D / (2 - F) * 100);
        else
          rgbToHsl[a][b][2] = nearest(D / F * 100);
      }
    }
  }

  for (int s = 0; s <= 100; s++) {
    for (int p = 0; p <= 100; p++) {
      // Scales saturation s by a factor running from 0 at p=0 through 1 at p=50 to 2 at p=100,
      // capped at 100; e.g. s=60, p=75 gives 90.
      int v = nearest(s / 100.0 * ((p / 100.0 - 0.5) * 2 + 1) * 100);
      saturationScale[s][p] = v > 100 ? 100 : v;
    }
  }

  for (int h = 0; h <= 360; h++) {
    for (int lo = 0; lo <= 100; lo++) {
      for (int hi = 0; hi <= 100; hi++) {
        double x;
        // Shapes the green channel over hue: rising from lo to hi across 0..59, hi across 60..179,
        // falling across 180..239, lo from 240; red and blue reuse it through hueShifts.
        if (h < 60)
          x = lo + h * (hi - lo) / 60.0;
        else if (h < 180)
          x = hi;
        else if (h < 240)
          x = lo + (240 - h) * (hi - lo) / 60.0;
        else
          x = lo;
        int v = nearest(x / 100 * 255);
        hueChannel[h][lo][hi] = v > 255 ? 255 : v;
      }
    }
  }

  for (int d = 0; d <= 255; d++) {
    for (int f = 0; f <= 511; f++) {
      // A zero spread means saturation 0, so hslPairs gives low equal to high and every hue yields
      // three equal channels; 359 also avoids dividing by zero.
      if (d == 0) {
        hueTable[d][f][0] = hueTable[d][f][1] = hueTable[d][f][2] = 359;
        continue;
      }
      // g is (first-second)/d, and k adds the dominant channel's offset of 0, 120 or 240 degrees;
      // e.g. red dominant with G=100, B=50, d=150 gives g=1/3 and hue 20.
      double g = (f / 255.0 - 1) / (d / 255.0);
      for (int k = 0; k < 3; k++) {
        double h = 60 * (g + 2 * k);
        if (h < 0) h += 360;
        if (h > 360) h -= 360;
        hueTable[d][f][k] = nearest(h);
      }
    }
  }

  for (int s = 0; s <= 100; s++) {
    for (int l = 0; l <= 100; l++) {
      double S = s / 100.0;
      double L = l / 100.0;
      int high;
      // high and low bound the channel values; e.g. s=90, l=49 gives high=round(93.1)=93 and
      // low=round((0.98-0.93)*100)=5.
      if (l <= 50)
        high = nearest((S + 1) * L * 100);
      else
        high = nearest((L + S - L * S) * 100);
      if (high > 100) high = 100;
      int low = nearest((2 * L - high / 100.0) * 100);
      hslPairs[s][l][0] = low;
      hslPairs[s][l][1] = high;
    }
  }

  for (int h = 0; h <= 360; h++) {
    // Hue plus and minus 120 degrees, wrapped into 0..360; e.g. h=300 gives 60 and 180.
    hueShifts[h][0] = h + 120 <= 360 ? h + 120 : h - 240;
    hueShifts[h][1] = h >= 120 ? h - 120 : h + 240;
  }
}

void Tables::Update(const AdjustmentSettings& settings, bool imageShown) {
  const AdjustmentControl& sat = settings.saturation;
  saturationPercent = nearest(sat.value / static_cast<double>(sat.maximum - sat.minimum) * 100);

  const AdjustmentControl& br = settings.brightness;
  float A;
  if (br.value > br.defaultValue)
    A = static_cast<float>(static_cast<double>(br.value - br.defaultValue) / (br.maximum - br.defaultValue));
  else
    A = static_cast<float>(static_cast<double>(br.value - br.defaultValue) / (br.defaultValue - br.minimum));
  // Brightness is normalized to -1..1 about the default on whichever side it lies, then scaled to
  // an offset of -127..127.
  int offset = static_cast<int>(std::floor(A * 127.0f));
  if (br.byDevice) offset = 0;

  const AdjustmentControl& co = settings.contrast;
  double l = co.value;
  double lower = std::round(-0.9 * (co.defaultValue - co.minimum));
  double upper = std::round(0.9 * (co.maximum - co.defaultValue));
  if (l < lower) l = lower;
  if (l > upper) l = upper;
  // After clamping, contrast maps linearly onto 0..2; e.g. minimum -100, maximum 100, default 0
  // and value 25 give factor 1.25.
  double factor = static_cast<float>(200 * (l - co.minimum) / (co.maximum - co.minimum)) * 0.01;
  if (co.byDevice) factor = 1;

  for (int i = 0; i <= 255; i++) {
    // The curve pivots on 127: factor 1.25, offset 0 and i=200 give floor(91.25)+127=218, then
    // clamped to 0..255.
    double t = std::floor(factor * (i + offset - 127)) + 127;
    if (t < 0) t = 0;
    if (t > 255) t = 255;
    toneCurve[i] = static_cast<std::uint8_t>(t);

    auto gain = [i](int g) {
      double k = std::abs(g) / 100.0;
      int target = g > 0 ? 255 : 0;
      // Moves i the fraction |g|/100 toward 255 or 0; e.g. i=100 gives 146 for g=30 and 55 for
      // g=-45.
      return static_cast<std::uint8_t>(i + std::trunc((target - i) * k));
    };
    redCurve[i] = gain(settings.red);
    greenCurve[i] = gain(settings.green);
    blueCurve[i] = gain(settings.blue);
  }

  redOn = settings.red != 0;
  greenOn = settings.green != 0;
  blueOn = settings.blue != 0;
  brightnessOn = br.value != br.defaultValue && !br.byDevice;
  contrastOn = co.value != co.defaultValue && !co.byDevice;
  saturationOn = imageShown;
}

void FrameWalker::Process(const Tables& T, std::uint8_t* buffer) {
  if (!T.redOn && !T.greenOn && !T.blueOn && !T.saturationOn && !T.brightnessOn && !T.contrastOn) return;
  // A non-positive width times height, such as a negative height, leaves the buffer untouched.
  if (m_width * m_height <= 0) return;
  std::uint8_t* p = buffer;
  for (std::int32_t i = 0; i < m_width * m_height; i++, p += 3) {
    m_blue = p[0];
    m_green = p[1];
    m_red = p[2];
    if (T.blueOn) m_blue = T.blueCurve[m_blue];
    if (T.greenOn) m_green = T.greenCurve[m_green];
    if (T.redOn) m_red = T.redCurve[m_red];
    if (T.contrastOn || T.brightnessOn) {
      m_red = T.toneCurve[m_red];
      m_blue = T.toneCurve[m_blue];
      m_green = T.toneCurve[m_green];
    }
    if (T.saturationOn) {
      // Finds max, min and the dominant channel (0 red, 1 green, 2 blue), with first and second as
      // the other two in the order hueTable's formula needs.
      m_maximum = m_green;
      m_minimum = m_blue;
      m_dominant = 1;
      m_first = m_blue;
      m_second = m_red;
      if (m_green < m_blue) {
        m_maximum = m_blue;
        m_minimum = m_green;
        m_dominant = 2;
        m_first = m_red;
        m_second = m_green;
      }
      if (m_maximum < m_red) {
        m_maximum = m_red;
        m_dominant = 0;
        m_first = m_green;
        m_second = m_blue;
      } else if (m_minimum > m_red) {
        m_minimum = m_red;
      }
      m_difference = T.rgbToHsl[m_maximum][m_minimum][0];
      m_lightness = T.rgbToHsl[m_maximum][m_minimum][3];
      m_saturation = T.rgbToHsl[m_maximum][m_minimum][2];
      m_hue = T.hueTable[m_difference][T.rgbToHsl[m_first][m_second][1]][m_dominant];
      m_saturation = T.saturationScale[m_saturation][T.saturationPercent];
      int high = T.hslPairs[m_saturation][m_lightness][1];
      int low = T.hslPairs[m_saturation][m_lightness][0];
      // Green reads hueChannel at the hue itself, red at hue+120 and blue at hue-120.
      m_red = T.hueChannel[T.hueShifts[m_hue][0]][low][high];
      m_green = T.hueChannel[m_hue][low][high];
      m_blue = T.hueChannel[T.hueShifts[m_hue][1]][low][high];
    }
    p[0] = static_cast<std::uint8_t>(m_blue);
    p[1] = static_cast<std::uint8_t>(m_green);
    p[2] = static_cast<std::uint8_t>(m_red);
  }
}

}  // namespace reference
