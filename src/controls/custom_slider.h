#pragma once
// CMySliderControl: the track bar of the picture adjustments. The platform
// draws the track bar, but two of its parts come from here through its
// custom-draw notifications: the channel is a sunken edge over a copy of the
// parent window's background (so the slider looks transparent on the skin,
// black pixels such as tick marks staying black), and the thumb is a filled
// ellipse in a colour of the slider's own.
//
// The background is copied once, at the slider's first paint, and reused on
// every repaint; a later change of the parent's background stays unseen
// until the slider is made again.
//
// Everything here runs on the user-interface thread.

#include <memory>

#include "controls/background_snapshot.h"
#include "platform/framework/slider_ctrl.h"

class CMySliderControl : public CSliderCtrl {
 public:
  CMySliderControl() = default;
  ~CMySliderControl() override;
  CMySliderControl(const CMySliderControl&) = delete;
  CMySliderControl& operator=(const CMySliderControl&) = delete;

  // The thumb's fill at rest and while dragged; 0 stands for the system's
  // button face (at rest) and button highlight (dragged) colours. No repaint.
  void SetThumbColours(COLORREF normal, COLORREF pressed);

  DECLARE_MESSAGE_MAP()

 protected:
  void OnCustomDraw(NMHDR* header, LRESULT* result);
  BOOL OnEraseBkgnd(CDC* dc);

  // Copies the parent's pixels behind the slider, unless a copy exists.
  void TakeBackgroundSnapshot();
  void DrawChannel(const NMCUSTOMDRAW& draw);
  void DrawThumb(const NMCUSTOMDRAW& draw);

  std::unique_ptr<BackgroundSnapshot> background;
  COLORREF thumbColour = 0;
  COLORREF pressedThumbColour = 0;
};
