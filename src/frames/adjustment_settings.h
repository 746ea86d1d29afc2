#pragma once
// The record of the six picture adjustment controls that the curves are
// built from. The main window holds one and hands it to
// AdjustmentTables::Update after every change.

#include <cstdint>

// One processing-amplifier style adjustment. In software mode the range is
// the slider's own and byDevice is false; in device mode the range and
// default are the camera's and byDevice is true, so the software path
// leaves the adjustment alone.
struct AdjustmentControl {
  std::int32_t value = 0;
  std::int32_t minimum = -100;
  std::int32_t maximum = 100;
  std::int32_t defaultValue = 0;
  bool byDevice = false;
};

struct AdjustmentSettings {
  // Colour gains, -100..100, 0 neutral. Always done in software.
  std::int32_t red = 0;
  std::int32_t green = 0;
  std::int32_t blue = 0;
  AdjustmentControl brightness{0, -100, 100, 0, false};
  AdjustmentControl contrast{0, -100, 100, 0, false};
  // Update reads value, minimum and maximum only.
  AdjustmentControl saturation{50, 0, 100, 50, false};
};
