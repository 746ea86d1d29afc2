// CxSkinButton: painting a state image, the edge, the focus rectangle and
// the caption.

#include "controls/skin_button.h"
#include "controls/skin_image_drawing.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/input_functions.h"

namespace {

constexpr UINT kCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

void DrawCaption(HDC dc, const std::string& caption, RECT rect, COLORREF colour) {
  SetTextColor(dc, colour);
  DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &rect, kCaptionFormat);
}

void FillFace(HDC dc, const RECT& rect) { FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE)); }

bool Holds(const CBitmap& image) { return image.GetSafeHandle() != nullptr; }

}  // namespace

void CxSkinButton::DrawImage(HDC dc, const CBitmap& image, const RECT& rect) const {
  DrawSkinImage(dc, static_cast<HBITMAP>(image), static_cast<HBITMAP>(maskImage), rect, drawMode);
}

void CxSkinButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (item == nullptr) return;
  // While a press holds the capture the pushed look follows the pointer;
  // changing it repaints the button, so this paint draws nothing.
  POINT cursor;
  // This runs only while a press holds the capture; if the cursor position cannot be read, the
  // normal paint below runs instead.
  if (pressed && HoldsCapture() && GetCursorPos(&cursor)) {
    const bool over = WindowFromPoint(cursor) == m_hWnd;
    const bool pushed = (GetState() & BST_PUSHED) != 0;
    if (over && !pushed) {
      SetState(TRUE);
      return;
    }
    if (!over && pushed) {
      SetState(FALSE);
      return;
    }
  }

  HDC dc = item->hDC;
  RECT rect = item->rcItem;
  // The caption keeps 2 pixels plus focusMargin clear on each side; for example, focusMargin 3 on
  // a rect from 0 to 100 gives 5 to 95.
  RECT caption{rect.left + focusMargin + 2, rect.top, rect.right - focusMargin - 2, rect.bottom};
  std::string text;
  GetWindowText(text);
  // Transparent text mode lets the image show between the caption's letters.
  SetBkMode(dc, TRANSPARENT);

  if (item->itemState & ODS_DISABLED) {
    if (Holds(disabledImage)) {
      DrawImage(dc, disabledImage, rect);
    } else {
      FillFace(dc, rect);
    }
    if (border != 0) DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT);
    // The disabled caption is drawn twice: first in the highlight colour, then in gray one pixel
    // up and left, so it looks etched.
    DrawCaption(dc, text, caption, GetSysColor(COLOR_BTNHIGHLIGHT));
    OffsetRect(&caption, -1, -1);
    DrawCaption(dc, text, caption, GetSysColor(COLOR_GRAYTEXT));
    return;
  }

  // A checked check box or radio button uses the down image even when not pressed; OnSetCheck
  // keeps push buttons unchecked.
  if ((item->itemState & ODS_SELECTED) || checked) {
    if (Holds(downImage)) {
      DrawImage(dc, downImage, rect);
    } else {
      FillFace(dc, rect);
    }
    // Moving the caption one pixel right and down makes the pushed text look sunk.
    OffsetRect(&caption, 1, 1);
    if (border != 0) DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT);
  } else {
    // Without a normal image the face is filled even if over or focus images exist; otherwise
    // hover wins over focus, which wins over normal.
    if (!Holds(normalImage)) {
      FillFace(dc, rect);  // whatever the other images hold
    } else if (hovering && Holds(overImage)) {
      DrawImage(dc, overImage, rect);
    } else if ((item->itemState & ODS_FOCUS) && Holds(focusImage)) {
      DrawImage(dc, focusImage, rect);
    } else {
      DrawImage(dc, normalImage, rect);
    }
    if (border != 0) DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT);
  }

  // The focus rectangle is inset by focusMargin and drawn only when that margin is positive.
  if ((item->itemState & ODS_FOCUS) && focusMargin > 0) {
    RECT focus = rect;
    InflateRect(&focus, -focusMargin, -focusMargin);
    DrawFocusRect(dc, &focus);
  }
  DrawCaption(dc, text, caption, textColour);
}
