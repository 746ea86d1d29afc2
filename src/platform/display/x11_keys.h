#pragma once
// X key symbols to the desktop's virtual key codes.

namespace vexmira::display {

// 0 for keys the window layer has no code for.
unsigned VirtualKeyFromKeySym(unsigned long keysym);

}  // namespace vexmira::display
