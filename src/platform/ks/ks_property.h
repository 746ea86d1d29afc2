#pragma once
// Kernel-streaming property requests: a property set, a property id in it
// and what to do with it, sent to a device with IOCTL_KS_PROPERTY. For a
// set request the data buffer carries the new value into the device.

#include "platform/base/guid.h"
#include "platform/base/win_types.h"

inline constexpr ULONG IOCTL_KS_PROPERTY = 0x002F0003;

inline constexpr ULONG KSPROPERTY_TYPE_GET = 0x00000001;
inline constexpr ULONG KSPROPERTY_TYPE_SET = 0x00000002;

// The video processing-amplifier property set.
inline constexpr GUID PROPSETID_VIDCAP_VIDEOPROCAMP{
    0xC6E13370, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}};

struct KSPROPERTY {
  GUID Set;
  ULONG Id;
  ULONG Flags;
};
static_assert(sizeof(KSPROPERTY) == 24);
