/*
 * Applies the per-pixel stages in place over packed blue, green, red bytes. ApplyStages chooses
 * the work from the CurveSet flags. When saturation is on it runs the saturation stage, which
 * first applies the channel curves if any curve is on; otherwise it applies the curves alone. The
 * curves-only path picks between the wide routine and the scalar loop once per process. The
 * saturation loop works through HslTables lookups: it finds each pixel's maximum, minimum and
 * dominant channel, turns them into a saturation-lightness pair and a hue code, and reads the new
 * bytes from the planes that code selects.
 */
#include "frames/pixel_stages.h"

#include <cstdlib>

#include "frames/channel_curves_wide.h"

// Each byte is replaced by the entry of its own channel's curve, so curve 0 must be the blue curve
// and curve 2 the red one, matching the byte order of the pixel.
void ApplyChannelCurvesScalar(const CurveSet& curves, std::uint8_t* p, std::size_t pixelCount) {
  const std::uint8_t* blue = curves.channelCurves[0].data();
  const std::uint8_t* green = curves.channelCurves[1].data();
  const std::uint8_t* red = curves.channelCurves[2].data();
  for (std::size_t i = 0; i < pixelCount; ++i, p += 3) {
    p[0] = blue[p[0]];
    p[1] = green[p[1]];
    p[2] = red[p[2]];
  }
}

namespace {

// kCurves is fixed at compile time, so the loop with curves off carries no curve lookups or
// branch; both versions share everything else.
template <bool kCurves>
void SaturationLoop(const CurveSet& curves, const HslTables& tables, std::uint8_t* p, std::size_t pixelCount) {
  const std::uint8_t* blueCurve = curves.channelCurves[0].data();
  const std::uint8_t* greenCurve = curves.channelCurves[1].data();
  const std::uint8_t* redCurve = curves.channelCurves[2].data();
  const std::uint8_t* saturationCells = tables.SaturationCells();
  const std::uint8_t* lightnessCells = tables.LightnessCells();
  const std::uint8_t* scaleRow = tables.SaturationScaleRow(curves.saturationPercent);
  const std::uint16_t* pairIds = tables.PairIdCells();
  const std::uint8_t* hueCodes = tables.HueCodeCells();
  const HslTables::HuePlanes* planesOfCodes = tables.PlanesOfCodes();
  const std::uint8_t* channel = tables.ChannelCells();

  for (std::size_t i = 0; i < pixelCount; ++i, p += 3) {
    std::uint32_t blue = p[0];
    std::uint32_t green = p[1];
    std::uint32_t red = p[2];
    if constexpr (kCurves) {
      blue = blueCurve[blue];
      green = greenCurve[green];
      red = redCurve[red];
    }
    // Dominant channel: green wins ties with blue and red, blue wins ties with red.
    const bool blueOverGreen = green < blue;
    std::uint32_t maximum = blueOverGreen ? blue : green;
    std::uint32_t minimum = blueOverGreen ? green : blue;
    // Dominant is 2 for blue, 1 for green and 0 for red; first and second are the other two
    // channels in a fixed order for that dominant. Example: blue 200, green 100, red 50 gives
    // maximum 200, dominant 2, first 50 (red), second 100 (green), and the else branch lowers the
    // minimum to 50.
    std::uint32_t dominant = blueOverGreen ? 2 : 1;
    std::uint32_t first = blueOverGreen ? red : blue;
    std::uint32_t second = blueOverGreen ? green : red;
    // Red takes over only when strictly above the maximum, so a tie leaves green or blue dominant.
    // When red does take over, the minimum already holds the smaller of blue and green, which is
    // correct.
    if (maximum < red) {
      maximum = red;
      dominant = 0;
      first = green;
      second = blue;
    } else if (minimum > red) {
      minimum = red;
    }

    const std::uint32_t difference = maximum - minimum;
    const std::size_t extremes = HslTables::Index2(static_cast<int>(maximum), static_cast<int>(minimum));
    const std::uint32_t saturation = scaleRow[saturationCells[extremes]];
    const std::uint32_t lightness = lightnessCells[maximum + minimum];
    const std::uint32_t pair = pairIds[saturation * HslTables::kPercentSteps + lightness];
    // The value of first minus second lies between -difference and +difference, so d*d + d +
    // (first - second) fills cells d*d through (d+1)*(d+1) - 1. Difference 0 uses cell 0, 1 uses
    // cells 1 to 3, and 2 uses cells 4 to 8, so the blocks never overlap.
    const std::uint32_t code =
        hueCodes[dominant * HslTables::kHueCellsPerChannel + difference * difference + difference + first - second];
    const HslTables::HuePlanes& plane = planesOfCodes[dominant * HslTables::kCodesPerChannel + code];
    // Each plane offset plus the saturation-lightness pair picks one byte from the shared channel
    // table for each output channel.
    p[0] = channel[plane.blue + pair];
    p[1] = channel[plane.green + pair];
    p[2] = channel[plane.red + pair];
  }
}

}  // namespace

// An unset variable, an empty one, or one starting with '0' keeps the wide path; any other first
// character, such as '1', forces the scalar loop.
bool WideChannelCurvesChosen() {
  const char* scalar = std::getenv(kScalarCurvesVariable);
  return WideChannelCurvesAvailable() && (scalar == nullptr || scalar[0] == '\0' || scalar[0] == '0');
}

void ApplyChannelCurves(const CurveSet& curves, std::uint8_t* pixels, std::size_t pixelCount) {
  // The function-local static is initialised once, on the first call, so later changes to the
  // environment have no effect.
  static const bool wide = WideChannelCurvesChosen();
  if (wide) {
    ApplyChannelCurvesWide(curves, pixels, pixelCount);
  } else {
    ApplyChannelCurvesScalar(curves, pixels, pixelCount);
  }
}

void ApplySaturationStage(const CurveSet& curves, const HslTables& tables, std::uint8_t* pixels,
                          std::size_t pixelCount) {
  if (curves.CurvesOn()) {
    SaturationLoop<true>(curves, tables, pixels, pixelCount);
  } else {
    SaturationLoop<false>(curves, tables, pixels, pixelCount);
  }
}

// Saturation takes precedence because its stage already includes the curves, so the curves never
// run twice. With both off, the pixels are not touched.
void ApplyStages(const CurveSet& curves, const HslTables& tables, std::uint8_t* pixels, std::size_t pixelCount) {
  if (curves.saturationOn) {
    ApplySaturationStage(curves, tables, pixels, pixelCount);
  } else if (curves.CurvesOn()) {
    ApplyChannelCurves(curves, pixels, pixelCount);
  }
}
