#pragma once
// CDialogSK: a dialog that wears a skin. It owns a background bitmap and
// paints it as the window's background, can size the window to it, and lets
// the user move the captionless window by pressing the left button anywhere
// on the window's own surface (presses on child controls go to them).
// The window's outline is not the base's business: callers give the window
// a region (RegionFromBitmap, SetWindowRgn).

#include "platform/framework/dialog.h"

class CDialogSK : public CDialog {
 public:
  // Placement modes: the bitmap at the client area's top-left corner; with
  // kSizeToBitmap the window also takes the bitmap's size when the mode is set.
  static constexpr int kTopLeft = 0;
  static constexpr int kSizeToBitmap = 4;

  explicit CDialogSK(UINT templateId, CWnd* parent = nullptr);
  ~CDialogSK() override;

  // Takes ownership of `bitmap` (null removes the background). FALSE when
  // the handle is not a bitmap: it is released and no background remains.
  BOOL SetBitmap(HBITMAP bitmap);
  void SetStyle(int mode);

  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnLButtonDown(UINT flags, CPoint point);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSize(UINT type, int width, int height);

  BOOL dragAnywhere = TRUE;
  HBITMAP backgroundBitmap = nullptr;
  int width = 0;
  int height = 0;
  int placementMode = kTopLeft;
};
