#pragma once
// CxSkinButton: the owner-drawn button behind every button of the main
// window. It paints itself from up to six state images (normal, down, over,
// disabled, focus, mask), cuts its window to the shape of the mask image,
// follows the mouse (hover, press, capture) and, by the style it was created
// with, behaves as a push button, a toggling check box or a member of a radio
// group:
//   style & 3 == 3  check box (an auto check box, and owner-draw 0xB);
//   style & 9 == 9  radio button (an auto radio button);
//   anything else   push button (plain BS_CHECKBOX and BS_RADIOBUTTON too).
// The images come from a skin's description file (SetSkinFromFiles) or from
// the program's bitmap resources (SetSkinFromResources). The caption is the
// window text, drawn over the image.
//
// Mask images: pixels of the key colour kSkinButtonMaskKey lie outside the
// button's shape; inside it, black shows the image and white keeps what the
// button showed before (the button never erases its background).
//
// Clicks reach the parent as BN_CLICKED, only for a release over the button
// of a press that began on it. A checked radio button posts
// WM_SKINBUTTON_UNCHECK to the other members of its dialog group, so the
// group settles after the current message.
//
// Everything here runs on the thread that owns the window.

#include <cstdint>
#include <string>

#include "platform/framework/button.h"
#include "platform/framework/gdi_objects.h"
#include "platform/framework/tool_tip_ctrl.h"

// Unchecks a checked skin button (wParam and lParam 0); answers 0.
inline constexpr UINT WM_SKINBUTTON_UNCHECK = WM_USER + 256;

// Mask pixels of exactly this colour lie outside a skin button.
inline constexpr COLORREF kSkinButtonMaskKey = RGB(167, 79, 255);

class CxSkinButton : public CButton {
 public:
  CxSkinButton();
  ~CxSkinButton() override;
  CxSkinButton(const CxSkinButton&) = delete;
  CxSkinButton& operator=(const CxSkinButton&) = delete;

  // Loads the images named in `section` of the description file: the keys
  // Normal, Down, Over, Disabled, Focus and Mask, each a file in
  // `skinDirectory` read as `imageType` ("png" or "bmp"). A missing key or
  // file leaves that image empty; without a Disabled image the Normal file
  // serves. A mask gives the window its shape (an earlier shape stays when
  // the section has none). `drawMode` is kNaturalSize, kStretch or kTile
  // (values beyond are clamped); a nonzero `border` draws a 3-D edge;
  // `focusMargin` (0 or more) insets the focus rectangle and widens the
  // caption's side margins.
  void SetSkinFromFiles(const std::string& section, const std::string& descriptionFile,
                        const std::string& skinDirectory, const std::string& imageType, std::int16_t drawMode,
                        std::int16_t border, std::int16_t focusMargin);
  // The same from bitmap resources (0 = none; the low 16 bits are the id).
  // A disabled id of 0 takes the normal image.
  void SetSkinFromResources(std::uint32_t normal, std::uint32_t down, std::uint32_t over, std::uint32_t disabled,
                            std::uint32_t focus, std::uint32_t mask, std::int16_t drawMode, std::int16_t border,
                            std::int16_t focusMargin);

  // The button's tooltip. Nothing creates its window; once an owner does
  // (Create, AddTool), the button relays its mouse messages to it.
  CToolTipCtrl& Tooltip() { return tooltip; }

  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  DECLARE_MESSAGE_MAP()

 protected:
  BOOL OnEraseBkgnd(CDC* dc);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnKillFocus(CWnd* next);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnMouseLeave();
  LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnUncheck(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);

  // Draws `image` into `rect` by `drawMode`, through `maskImage` when there is one.
  void DrawImage(HDC dc, const CBitmap& image, const RECT& rect) const;
  // The mask's region (key colour kSkinButtonMaskKey) becomes the window's
  // shape; with kNaturalSize the button also takes the mask's size.
  void ApplyShape();
  void ReleaseImages();
  void ApplySettings(std::int16_t newDrawMode, std::int16_t newBorder, std::int16_t newFocusMargin);
  // A check box toggles, a radio button checks itself; push buttons do nothing.
  void ToggleByUser();
  // Posts WM_SKINBUTTON_UNCHECK to the other members of the dialog group.
  void UncheckGroup();
  void RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam);
  // Whether the window under the client point is this button.
  bool IsOverButton(POINT client) const;
  bool HoldsCapture() const;

  bool checked = false;
  std::int32_t buttonKind = BS_PUSHBUTTON;
  bool hovering = false;
  bool pressed = false;
  CToolTipCtrl tooltip;
  CBitmap normalImage;
  CBitmap downImage;
  CBitmap disabledImage;
  CBitmap maskImage;
  CBitmap overImage;
  CBitmap focusImage;
  std::int16_t focusMargin = 0;
  COLORREF textColour;
  // The shape last given to the window, which owns it; kept to tell only.
  HRGN region = nullptr;
  std::int32_t border = 0;
  std::int16_t drawMode = 1;
};
