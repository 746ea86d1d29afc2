#pragma once
// Most interface ids of the media framework share one tail; this builds them.

#include "platform/base/guid.h"

constexpr GUID MediaFrameworkGuid(DWORD first) {
  return GUID{first, 0x0ad4, 0x11ce, {0xb0, 0x3a, 0x00, 0x20, 0xaf, 0x0b, 0xa7, 0x70}};
}
