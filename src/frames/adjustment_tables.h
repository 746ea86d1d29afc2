#pragma once
// AdjustmentTables: every software picture adjustment, done by table
// lookup. The fixed HSL tables are built once by the constructor; Update
// rebuilds the curves, flags and saturation percentage from the settings.
//
// Threads: construct, Update and destroy on the window thread. AdjustPixels
// and CurrentCurves may run on a streaming thread at the same time as
// Update: each call works with one whole published set (the one before the
// Update or the one after, never a mix). Update never waits for a frame.

#include <cstddef>
#include <cstdint>

#include "frames/adjustment_settings.h"
#include "frames/curve_set.h"
#include "frames/hsl_tables.h"
#include "frames/published_value.h"

class AdjustmentTables {
 public:
  // Throws std::bad_alloc when the tables cannot be allocated.
  AdjustmentTables();
  AdjustmentTables(const AdjustmentTables&) = delete;
  AdjustmentTables& operator=(const AdjustmentTables&) = delete;

  // `imageShown`: a still image is the source; only then does the
  // saturation stage run.
  void Update(const AdjustmentSettings& settings, bool imageShown);

  // Adjusts `pixelCount` packed pixels (blue, green, red) in place with the
  // stages the current set switches on. Touches nothing when all are off.
  void AdjustPixels(std::uint8_t* pixels, std::size_t pixelCount) const;

  // A copy of the set published now.
  CurveSet CurrentCurves() const;

  const HslTables& Hsl() const { return m_hsl; }
  // Bytes taken by the fixed tables and the curve sets.
  std::size_t MemoryBytes() const;

 private:
  HslTables m_hsl;
  PublishedValue<CurveSet> m_curves;
};
