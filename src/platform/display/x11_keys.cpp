/*
 * Maps an X key symbol to the window layer's virtual key codes. Letters of either case map to the
 * upper-case letter's code, digits to their own character, and F1 to F12 to consecutive codes from
 * 0x70. The switch handles a fixed set of editing, navigation and modifier keys, and every other
 * symbol gives 0.
 */
#include "platform/display/x11_keys.h"

#include <X11/keysym.h>

namespace vexmira::display {

unsigned VirtualKeyFromKeySym(unsigned long k) {
  // Both cases give the same code, so XK_b and XK_B both return 'B'.
  if (k >= XK_a && k <= XK_z) return static_cast<unsigned>('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return static_cast<unsigned>('A' + (k - XK_A));
  if (k >= XK_0 && k <= XK_9) return static_cast<unsigned>('0' + (k - XK_0));
  // For example, XK_F5 is four past XK_F1 and gives 0x74.
  if (k >= XK_F1 && k <= XK_F12) return static_cast<unsigned>(0x70 + (k - XK_F1));
  switch (k) {
    case XK_BackSpace:
      return 0x08;
    case XK_Tab:
    // ISO_Left_Tab, the symbol a shifted Tab usually produces, reports the same code as Tab.
    case XK_ISO_Left_Tab:
      return 0x09;
    case XK_Return:
    // The keypad's Enter key and the main Return key give one code.
    case XK_KP_Enter:
      return 0x0D;
    case XK_Shift_L:
    case XK_Shift_R:
      return 0x10;
    case XK_Control_L:
    case XK_Control_R:
      return 0x11;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
      return 0x12;
    case XK_Escape:
      return 0x1B;
    case XK_space:
      return 0x20;
    case XK_Prior:
      return 0x21;
    case XK_Next:
      return 0x22;
    case XK_End:
      return 0x23;
    case XK_Home:
      return 0x24;
    case XK_Left:
      return 0x25;
    case XK_Up:
      return 0x26;
    case XK_Right:
      return 0x27;
    case XK_Down:
      return 0x28;
    case XK_Delete:
      return 0x2E;
    default:
      return 0;
  }
}

}  // namespace vexmira::display
