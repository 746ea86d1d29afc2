/*
 * Converts between OAHWND numbers and HWND handles by passing the value through uintptr_t, keeping
 * its bits.
 */
#include "platform/media/windowing/window_handle.h"

#include <cstdint>

namespace vexmira::media::windowing {

HWND WindowFromOa(OAHWND window) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)); }

OAHWND OaFromWindow(HWND window) { return static_cast<OAHWND>(reinterpret_cast<std::uintptr_t>(window)); }

}  // namespace vexmira::media::windowing
