#pragma once
// CBitComboBox: a drop-down-list combo box with a skinned look. It paints
// the closed box itself from three bitmap resources (a left cap drawn at its
// own size, a right part with the arrow against the right edge, and a middle
// stretched between them) and a solid background behind the selected text.
//
// The first time its drop-down list asks for its colours (WM_CTLCOLORLISTBOX)
// the box keeps the list's window (list captured); from then on each paint of
// the box also paints the list: its background, four edge bitmaps stretched
// along its sides, and every item's text in the normal colours. Owner-drawn
// boxes (created by code, see Create) draw their items with DrawItem, the
// item with the focus in the highlight colours.
//
// Two values are shared by every CBitComboBox in the process: the x at which
// texts start (0 until some box has painted its captured list, then the left
// cap's width plus 5), and the window procedure a captured list had before.
// The bitmaps are loaded from the program's resources for each paint.
//
// Everything here runs on the user-interface thread.

#include <cstdint>

#include "controls/bit_list_box.h"
#include "platform/framework/combo_box.h"

class CBitComboBox : public CComboBox {
 public:
  CBitComboBox() = default;
  ~CBitComboBox() override;
  CBitComboBox(const CBitComboBox&) = delete;
  CBitComboBox& operator=(const CBitComboBox&) = delete;

  // Resource ids (0 = none; the low 16 bits are the id). No setter repaints.
  void SetComboBitmaps(std::uint32_t left, std::uint32_t right, std::uint32_t middle);
  void SetListBitmaps(std::uint32_t left, std::uint32_t right, std::uint32_t top, std::uint32_t bottom);
  void SetHighlightColours(COLORREF background, COLORREF text);
  void SetNormalColours(COLORREF background, COLORREF text);

  // A box created by code becomes an owner-drawn drop-down list with strings:
  // style bits 0x4 and 0x8 cleared, CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE |
  // CBS_HASSTRINGS set.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  // The captured drop-down list's window, or null.
  HWND DropListWindow() const { return dropList.m_hWnd; }

  DECLARE_MESSAGE_MAP()

 protected:
  void OnPaint();
  void OnDestroy();
  LRESULT OnCtlColorListBox(WPARAM wParam, LPARAM lParam);

  // Paints the captured list through a context of its own: background,
  // edges, item texts; sets textOffset.
  void PaintList(int leftCapWidth);
  // The four edge bitmaps along the sides of `list` (the list's client rectangle).
  void DrawListEdges(HDC dc, const RECT& list, bool left, bool right, bool top, bool bottom) const;
  // The font the texts are drawn in: the list's once captured, else the box's.
  HFONT TextFont() const;
  // Puts the captured list's own window procedure back and forgets the list.
  void ReleaseList();
  // The window procedure of a captured list: everything to savedListProc.
  // Called on the list's thread, the user-interface thread.
  static LRESULT PassToSavedListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

  CBitListBox dropList;
  std::uint32_t leftPartId = 0;
  std::uint32_t rightPartId = 0;
  std::uint32_t middlePartId = 0;
  std::uint32_t listLeftId = 0;
  std::uint32_t listRightId = 0;
  std::uint32_t listTopId = 0;
  std::uint32_t listBottomId = 0;
  COLORREF highlightBackground = 0;
  COLORREF highlightText = 0;
  COLORREF normalBackground = 0;
  COLORREF normalText = 0;

  static inline std::int32_t textOffset = 0;
  static inline WNDPROC savedListProc = nullptr;
};
