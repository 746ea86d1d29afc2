/*
 * Defines the WM_NOTIFY header shared by common controls, their click, focus and custom-draw
 * codes, and the custom-draw record with its stage, answer and item-state flags. A control fills
 * NMCUSTOMDRAW with a dwDrawStage value, and the owner answers with CDRF_ bits. Those bits decide
 * whether default drawing runs and which later stages are reported. The code field identifies the
 * notification; hwndFrom and idFrom identify the sender.
 */
#pragma once
// WM_NOTIFY records: the common header, the custom-draw record with its
// stages and answers, and the codes every common control sends.

#include "platform/gfx/geometry.h"
#include "platform/ui/ui_handles.h"
#include "platform/gfx/gdi_handles.h"

struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

// Codes are negative numbers carried in an unsigned field.
inline constexpr UINT NM_FIRST = 0;
// Subtracting from zero wraps in the unsigned type, so NM_OUTOFMEMORY is 0xFFFFFFFF and NM_CLICK
// is 0xFFFFFFFE. Converted to a signed int they read as -1 and -2.
inline constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1;
inline constexpr UINT NM_CLICK = NM_FIRST - 2;
inline constexpr UINT NM_DBLCLK = NM_FIRST - 3;
inline constexpr UINT NM_RETURN = NM_FIRST - 4;
inline constexpr UINT NM_RCLICK = NM_FIRST - 5;
inline constexpr UINT NM_RDBLCLK = NM_FIRST - 6;
inline constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
inline constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;
inline constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;
inline constexpr UINT NM_HOVER = NM_FIRST - 13;
inline constexpr UINT NM_RELEASEDCAPTURE = NM_FIRST - 16;

// The header comes first, so a pointer to the NMHDR a control sends can be treated as the whole
// record when code is NM_CUSTOMDRAW.
struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage = 0;
  HDC hdc = nullptr;
  RECT rc{};
  DWORD_PTR dwItemSpec = 0;
  UINT uItemState = 0;
  LPARAM lItemlParam = 0;
};

inline constexpr DWORD CDDS_PREPAINT = 0x00000001;
inline constexpr DWORD CDDS_POSTPAINT = 0x00000002;
inline constexpr DWORD CDDS_PREERASE = 0x00000003;
inline constexpr DWORD CDDS_POSTERASE = 0x00000004;
// Item stages are the global stage values with this bit added, so CDDS_ITEMPREPAINT is 0x00010001;
// testing (stage & CDDS_ITEM) separates item calls from whole-control ones.
inline constexpr DWORD CDDS_ITEM = 0x00010000;
inline constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;

// Answers are bit flags and can be ORed; zero lets the control draw as usual.
inline constexpr LRESULT CDRF_DODEFAULT = 0x00000000;
inline constexpr LRESULT CDRF_NEWFONT = 0x00000002;
inline constexpr LRESULT CDRF_SKIPDEFAULT = 0x00000004;
inline constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x00000010;
inline constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x00000020;
inline constexpr LRESULT CDRF_NOTIFYPOSTERASE = 0x00000040;

// The item-state bits have the same values as the ODS_ owner-draw states for the first seven
// flags.
inline constexpr UINT CDIS_SELECTED = 0x0001;
inline constexpr UINT CDIS_GRAYED = 0x0002;
inline constexpr UINT CDIS_DISABLED = 0x0004;
inline constexpr UINT CDIS_CHECKED = 0x0008;
inline constexpr UINT CDIS_FOCUS = 0x0010;
inline constexpr UINT CDIS_DEFAULT = 0x0020;
inline constexpr UINT CDIS_HOT = 0x0040;
