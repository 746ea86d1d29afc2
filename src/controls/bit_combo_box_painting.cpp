// CBitComboBox: painting the closed box and, once captured, its list.

#include "controls/bit_combo_box.h"
#include "controls/bitmap_drawing.h"
#include "platform/framework/dc.h"

namespace {

constexpr UINT kTextFormat = DT_VCENTER | DT_SINGLELINE;
// The box's background fill leaves this much of the middle bitmap showing
// above and below.
constexpr int kFillTop = 3;
constexpr int kFillBottom = 8;

// The texts of the list start this far right of the box's left cap.
constexpr int kTextIndent = 5;

std::string ListItemText(HWND list, int index) {
  const auto length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const auto copied = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

}  // namespace

void CBitComboBox::DrawListEdges(HDC dc, const RECT& list, bool left, bool right, bool top, bool bottom) const {
  // Each bitmap is stretched whole over its side, `size` being its own.
  auto edge = [dc](std::uint32_t id, auto destination) {
    UniqueBitmap bitmap = LoadResourceBitmap(id);
    if (!bitmap) return;
    StretchBitmap(dc, bitmap.Get(), destination(BitmapSize(bitmap.Get())));
  };
  const LONG x = list.left;
  const LONG y = list.top;
  if (left) edge(listLeftId, [&](SIZE size) { return RECT{x, y, x + size.cx, y + list.bottom}; });
  if (right) edge(listRightId, [&](SIZE size) { return RECT{list.right - size.cx, y, list.right, y + list.bottom}; });
  if (top) edge(listTopId, [&](SIZE size) { return RECT{x, y, x + list.right, y + size.cy}; });
  if (bottom)
    edge(listBottomId, [&](SIZE size) { return RECT{x, list.bottom - size.cy, x + list.right, list.bottom}; });
}

void CBitComboBox::OnPaint() {
  CPaintDC dc(this);
  CRect box;
  GetClientRect(&box);

  // The left cap at its own size, the right part against the right edge,
  // the middle stretched between them at its own height.
  UniqueBitmap left = LoadResourceBitmap(leftPartId);
  UniqueBitmap right = LoadResourceBitmap(rightPartId);
  UniqueBitmap middle = LoadResourceBitmap(middlePartId);
  const SIZE leftSize = BitmapSize(left.Get());
  const SIZE rightSize = BitmapSize(right.Get());
  const SIZE middleSize = BitmapSize(middle.Get());
  CopyBitmap(dc.m_hDC, left.Get(), box.left, box.top);
  CopyBitmap(dc.m_hDC, right.Get(), box.right - rightSize.cx, box.top);
  StretchBitmap(dc.m_hDC, middle.Get(),
                RECT{box.left + leftSize.cx, box.top, box.right - rightSize.cx, box.top + middleSize.cy});

  std::string text;
  GetWindowText(text);
  CRect textRect = box;
  textRect.left += textOffset;
  HFONT font = TextFont();
  HGDIOBJ previousFont = font != nullptr ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  const CRect fill(box.left + leftSize.cx, box.top + kFillTop, box.right - rightSize.cx, box.bottom - kFillBottom);
  dc.FillSolidRect(&fill, normalBackground);
  dc.SetTextColor(normalText);
  dc.DrawText(text, &textRect, kTextFormat);
  if (previousFont != nullptr) dc.SelectObject(previousFont);

  if (dropList.m_hWnd != nullptr) PaintList(leftSize.cx);
}

void CBitComboBox::PaintList(int leftCapWidth) {
  HWND list = dropList.m_hWnd;
  HDC dc = ::GetDC(list);
  if (dc == nullptr) return;
  RECT client;
  ::GetClientRect(list, &client);
  UniqueBrush background(CreateSolidBrush(normalBackground));
  FillRect(dc, &client, background.Get());
  DrawListEdges(dc, client, true, true, true, true);
  HFONT font = TextFont();
  HGDIOBJ previousFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, normalText);
  // The count is read again after each item.
  for (int i = 0; i < static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i) {
    const std::string text = ListItemText(list, i);
    RECT item{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    item.left += leftCapWidth + kTextIndent;
    textOffset = item.left;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &item, kTextFormat);
  }
  if (previousFont != nullptr) SelectObject(dc, previousFont);
  ::ReleaseDC(list, dc);
}
