// CBitComboBox: its settings, creation by code, capturing and releasing its
// drop-down list, and owner-drawn items. The box's own painting is
// bit_combo_box_painting.cpp.

#include "controls/bit_combo_box.h"

#include "controls/bitmap_drawing.h"

// A list still captured at destruction gets its own window procedure back.
CBitComboBox::~CBitComboBox() { ReleaseList(); }

const MessageMap& CBitComboBox::ClassMessageMap() {
  // Built once and chained to CComboBox's map, so messages not listed here fall through to the
  // base handlers.
  static const MessageMap map = MessageMapBuilder<CBitComboBox>(&CComboBox::ClassMessageMap())
                                    .OnPaint(&CBitComboBox::OnPaint)
                                    .OnDestroy(&CBitComboBox::OnDestroy)
                                    .OnMessage(WM_CTLCOLORLISTBOX, &CBitComboBox::OnCtlColorListBox)
                                    .Build();
  return map;
}

// Only stores the ids. The bitmaps are loaded from them at the next paint.
void CBitComboBox::SetComboBitmaps(std::uint32_t left, std::uint32_t right, std::uint32_t middle) {
  leftPartId = left;
  rightPartId = right;
  middlePartId = middle;
}

void CBitComboBox::SetListBitmaps(std::uint32_t left, std::uint32_t right, std::uint32_t top, std::uint32_t bottom) {
  listLeftId = left;
  listRightId = right;
  listTopId = top;
  listBottomId = bottom;
}

void CBitComboBox::SetHighlightColours(COLORREF background, COLORREF text) {
  highlightBackground = background;
  highlightText = text;
}

void CBitComboBox::SetNormalColours(COLORREF background, COLORREF text) {
  normalBackground = background;
  normalText = text;
}

BOOL CBitComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The three-argument form goes through the full Create with WC_COMBOBOX and an empty name, so
  // both creation paths end up with the same forced style.
  return Create(WC_COMBOBOX, "", style, rect, parent, id);
}

BOOL CBitComboBox::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                          UINT id, void* context) {
  style &= ~DWORD{0x4 | 0x8};
  style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
  return CComboBox::Create(className, windowName, style, rect, parent, id, context);
}

LRESULT CBitComboBox::PassToSavedListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  // Every captured list, whichever box captured it, forwards to the one procedure held in the
  // static savedListProc.
  return CallWindowProcA(savedListProc, list, message, wParam, lParam);
}

LRESULT CBitComboBox::OnCtlColorListBox(WPARAM, LPARAM lParam) {
  HWND list = reinterpret_cast<HWND>(lParam);
  // Capture happens once per box: only while no list is kept, and only for a list window other
  // than the box itself. The list's previous procedure is returned by SetWindowLongPtrA and saved.
  if (dropList.m_hWnd == nullptr && list != nullptr && list != m_hWnd) {
    dropList.m_hWnd = list;  // the handle only: the list is not attached to the object
    savedListProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CBitComboBox::PassToSavedListProc)));
  }
  return Default();  // the colours stay the parent's to choose
}

void CBitComboBox::ReleaseList() {
  HWND list = dropList.m_hWnd;
  if (list == nullptr) return;
  // The procedure is restored only if the list window still exists. Either way the handle is
  // forgotten, so a later WM_CTLCOLORLISTBOX can capture again.
  if (IsWindow(list)) SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedListProc));
  dropList.m_hWnd = nullptr;
}

void CBitComboBox::OnDestroy() {
  // Releasing before the default handling gives the list its procedure back while the windows
  // still exist.
  ReleaseList();
  Default();
}

HFONT CBitComboBox::TextFont() const {
  HWND source = dropList.m_hWnd != nullptr ? dropList.m_hWnd : m_hWnd;
  return reinterpret_cast<HFONT>(SendMessageA(source, WM_GETFONT, 0, 0));
}

void CBitComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
  // An itemID of -1 means there is no item to draw, so nothing is painted.
  if (item == nullptr || item->itemID == static_cast<UINT>(-1)) return;
  HDC dc = item->hDC;
  const bool focused = (item->itemState & ODS_FOCUS) != 0;
  RECT rect = item->rcItem;
  // The brush lives only for this call and is freed when `fill` goes.
  UniqueBrush fill(CreateSolidBrush(focused ? highlightBackground : normalBackground));
  FillRect(dc, &rect, fill.Get());
  SetTextColor(dc, focused ? highlightText : normalText);
  if (dropList.m_hWnd != nullptr) {
    RECT list;
    ::GetClientRect(dropList.m_hWnd, &list);
    const auto index = static_cast<int>(item->itemID);
    // The left and right edges are drawn for every item, the top edge only for item 0 and the
    // bottom edge only for the last item.
    DrawListEdges(dc, list, true, true, index == 0, index == GetCount() - 1);
  }
  std::string text;
  GetLBText(static_cast<int>(item->itemID), text);
  // Text starts at the shared textOffset. That is 0 until some box has painted its list; with a
  // left cap 10 pixels wide it becomes 15.
  rect.left = textOffset;
  HFONT font = TextFont();
  // The previous font is selected back after drawing. No font is selected when neither the list
  // nor the box reports one.
  HGDIOBJ previousFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_VCENTER | DT_SINGLELINE);
  if (previousFont != nullptr) SelectObject(dc, previousFont);
}
