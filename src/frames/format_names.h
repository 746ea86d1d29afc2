#pragma once
// How capture formats and frame rates are named and chosen in the format and
// frame-rate lists.

#include <cstdint>
#include <string>

#include "platform/base/guid.h"
#include "platform/base/win_types.h"

// A size as the format list labels it: "640 x 480 " (with the trailing blank).
std::string FormatLabel(std::int32_t width, std::int32_t height);

// The short name of a video subtype: the four characters of a four-character
// code subtype (lowest byte first), "RGB8", "RGB555", "RGB565", "RGB24" and
// "RGB32" for the RGB subtypes, "UNKNOWN" for anything else.
std::string SubtypeName(const GUID& subtype);

// Whether the format list offers a capability: not RGB24 and at most 800
// pixels wide.
bool IsListedCapability(const GUID& subtype, std::int32_t width);

// The frame time (100 ns units) of frame-rate list entry `index`: entry 0 is
// 30 frames a second, entry k is 5 x k a second. A negative index (no
// selection) counts as entry 0.
std::int64_t FrameTimeOfRateEntry(int index);
