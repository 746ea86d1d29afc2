#include "controls/custom_slider.h"

#include "platform/framework/dc.h"

CMySliderControl::~CMySliderControl() = default;

const MessageMap& CMySliderControl::ClassMessageMap() {
  static const MessageMap map = MessageMapBuilder<CMySliderControl>(&CSliderCtrl::ClassMessageMap())
                                    .OnNotifyReflect(NM_CUSTOMDRAW, &CMySliderControl::OnCustomDraw)
                                    .OnEraseBkgnd(&CMySliderControl::OnEraseBkgnd)
                                    .Build();
  return map;
}

void CMySliderControl::SetThumbColours(COLORREF normal, COLORREF pressed) {
  thumbColour = normal;
  pressedThumbColour = pressed;
}

BOOL CMySliderControl::OnEraseBkgnd(CDC*) { return FALSE; }

void CMySliderControl::OnCustomDraw(NMHDR* header, LRESULT* result) {
  const auto& draw = *reinterpret_cast<const NMCUSTOMDRAW*>(header);
  switch (draw.dwDrawStage) {
    case CDDS_PREPAINT:
      // The parent has painted behind the slider and the slider nothing yet:
      // the moment to copy the background.
      TakeBackgroundSnapshot();
      *result = CDRF_NOTIFYITEMDRAW;
      break;
    case CDDS_ITEMPREPAINT:
      if (draw.dwItemSpec == TBCD_TICS) {
        *result = CDRF_DODEFAULT;
      } else if (draw.dwItemSpec == TBCD_THUMB) {
        DrawThumb(draw);
        *result = CDRF_SKIPDEFAULT;
      } else if (draw.dwItemSpec == TBCD_CHANNEL) {
        DrawChannel(draw);
        *result = CDRF_SKIPDEFAULT;
      }
      break;
    default:
      break;
  }
}

void CMySliderControl::TakeBackgroundSnapshot() {
  if (background != nullptr) return;
  HWND parent = ::GetParent(m_hWnd);
  if (parent == nullptr) return;
  CRect client;
  GetClientRect(&client);
  CRect place;
  GetWindowRect(&place);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  HDC parentDc = ::GetDC(parent);
  if (parentDc == nullptr) return;
  background = BackgroundSnapshot::Take(parentDc, place.left, place.top, client.Width(), client.Height());
  ::ReleaseDC(parent, parentDc);
}

void CMySliderControl::DrawChannel(const NMCUSTOMDRAW& draw) {
  HDC dc = draw.hdc;
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  const int height = client.Height();
  TakeBackgroundSnapshot();

  // A monochrome mask of the pixels that are black now (1) and the rest (0).
  UniqueDC maskDc(CreateCompatibleDC(dc));
  UniqueBitmap mask(CreateCompatibleBitmap(maskDc.Get(), width, height));
  if (maskDc && mask) {
    HGDIOBJ previousMask = SelectObject(maskDc.Get(), mask.Get());
    const COLORREF previousBackground = SetBkColor(dc, RGB(0, 0, 0));
    const COLORREF previousText = SetTextColor(dc, RGB(255, 255, 255));
    BitBlt(maskDc.Get(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
    if (background != nullptr) BitBlt(dc, 0, 0, width, height, background->Dc(), 0, 0, SRCCOPY);
    // 1 arrives as the background colour (black), 0 as the text colour
    // (white): what was black stays black, the rest shows the background.
    BitBlt(dc, 0, 0, width, height, maskDc.Get(), 0, 0, SRCAND);
    SetBkColor(dc, previousBackground);
    SetTextColor(dc, previousText);
    SelectObject(maskDc.Get(), previousMask);
  }

  // The sunken edge just outside the channel: wider by one pixel each side
  // when it stands upright, taller by two above and below when it lies.
  CRect edge(draw.rc);
  if (edge.Height() > edge.Width()) {
    edge.InflateRect(1, 0);
  } else {
    edge.InflateRect(0, 2);
  }
  DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
}

void CMySliderControl::DrawThumb(const NMCUSTOMDRAW& draw) {
  HDC dc = draw.hdc;
  CRect thumb;
  GetThumbRect(&thumb);
  const bool selected = (draw.uItemState & CDIS_SELECTED) != 0;
  COLORREF colour = selected ? pressedThumbColour : thumbColour;
  if (colour == 0) colour = GetSysColor(selected ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE);
  UniqueBrush brush(CreateSolidBrush(colour));
  HGDIOBJ previousBrush = SelectObject(dc, brush.Get());
  Ellipse(dc, thumb.left, thumb.top, thumb.right, thumb.bottom);
  SelectObject(dc, previousBrush);
}
