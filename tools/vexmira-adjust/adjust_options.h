#pragma once
// The command line of vexmira-adjust.

#include <cstdint>
#include <string>
#include <vector>

#include "frames/adjustment_settings.h"

enum class SourceKind { Camera, Video, Image };

struct AdjustOptions {
  std::int32_t width = 0;
  std::int32_t height = 0;
  AdjustmentSettings settings;  // software ranges, values from the options
  SourceKind source = SourceKind::Camera;
  bool saturationGiven = false;
  bool help = false;
};

struct AdjustOptionsResult {
  AdjustOptions options;
  std::string error;  // empty when the options are good
};

AdjustOptionsResult ParseAdjustOptions(const std::vector<std::string>& arguments);

extern const char* const kAdjustUsage;
