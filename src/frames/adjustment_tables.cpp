/*
 * Holds the current curve set and the fixed HSL tables. Update builds a whole new set on the
 * caller's thread and then publishes it, and AdjustPixels reads one published set, returning at
 * once when every stage is off.
 */
#include "frames/adjustment_tables.h"

#include "frames/pixel_stages.h"

AdjustmentTables::AdjustmentTables() : m_curves(InitialCurveSet()) {}

void AdjustmentTables::Update(const AdjustmentSettings& settings, bool imageShown) {
  const CurveSet next = BuildCurveSet(settings, imageShown);
  m_curves.Write([&](CurveSet& slot) { slot = next; });
}

void AdjustmentTables::AdjustPixels(std::uint8_t* pixels, std::size_t pixelCount) const {
  const auto curves = m_curves.Read();
  if (!curves->AnyOn()) return;
  ApplyStages(*curves, m_hsl, pixels, pixelCount);
}

CurveSet AdjustmentTables::CurrentCurves() const { return *m_curves.Read(); }

std::size_t AdjustmentTables::MemoryBytes() const {
  return m_hsl.MemoryBytes() + sizeof(m_curves);
}
