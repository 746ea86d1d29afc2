#pragma once
// The media interfaces carry windows as OAHWND numbers; the window layer
// takes HWND handles. Both are the same opaque number.

#include "platform/media/graph_interfaces.h"
#include "platform/ui/ui_handles.h"

namespace vexmira::media::windowing {

HWND WindowFromOa(OAHWND window);
OAHWND OaFromWindow(HWND window);

}  // namespace vexmira::media::windowing
