#pragma once
// Handles of the window layer. A handle is an opaque number: looking it up
// after its object is gone finds nothing, so a stale handle is harmless.
// HICON belongs to the 2D layer (icon.h), which draws icons.

#include "platform/base/win_types.h"
#include "platform/gfx/load_image.h"

struct HWND__;
struct HMENU__;
struct HCURSOR__;

using HWND = HWND__*;
using HMENU = HMENU__*;
using HCURSOR = HCURSOR__*;
using ATOM = WORD;
using DWORD_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;
using SHORT = std::int16_t;

// Window procedure: called on the thread that owns the window.
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog procedure: returns TRUE when it handled the message (its result, if
// any, is in the window's DWLP_MSGRESULT slot).
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
constexpr DWORD MAKELONG(WORD low, WORD high) {
  return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16);
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return MAKELONG(low, high); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(MAKELONG(low, high)); }
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(l))); }
// Packs a point the way mouse messages carry it: x low, y high, 16 bits each.
constexpr LPARAM MakePointParam(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}
