#pragma once
// Drawing text in the context's font and text colour. In OPAQUE background
// mode each line's box (its advance width x tmHeight) is first filled with the
// background colour; TRANSPARENT leaves it alone.

#include "platform/gfx/gdi_handles.h"
#include "platform/gfx/geometry.h"

// Text alignment of TextOutA and ExtTextOutA: where (x, y) lies on the text.
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);

inline constexpr UINT ETO_OPAQUE = 0x0002;   // fill `rect` with the background colour first
inline constexpr UINT ETO_CLIPPED = 0x0004;  // keep the text inside `rect`
// TextOutA with an optional rectangle; `widths` must be null.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* widths);

inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;  // with DT_SINGLELINE
inline constexpr UINT DT_BOTTOM = 0x0008;   // with DT_SINGLELINE
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;

// Draws text formatted into `rect`:
// - lines break at "\n" (and "\r\n") unless DT_SINGLELINE; with
//   DT_WORDBREAK also between words where a line would pass the right edge;
// - DT_LEFT (default), DT_CENTER, DT_RIGHT place each line; DT_TOP
//   (default), DT_VCENTER, DT_BOTTOM place a single line vertically
//   (centring rounds towards the top);
// - "&x" draws x underlined and "&&" draws "&" unless DT_NOPREFIX
//   (DT_HIDEPREFIX draws no underline); tabs expand to 8 spaces;
// - DT_END_ELLIPSIS cuts a line that does not fit and ends it with "...";
// - nothing is drawn outside `rect` unless DT_NOCLIP;
// - DT_CALCRECT draws nothing and sets rect->right (the widest line) and
//   rect->bottom (all lines).
// `count` -1 means up to the terminating zero. Returns the height of the
// text, or, with DT_VCENTER or DT_BOTTOM, its bottom's offset from
// rect->top; 0 on failure.
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
