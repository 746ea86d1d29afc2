#pragma once
// CBitListBox: a list box whose window, when attached to it through the
// framework, paints its whole client area in the combo boxes' background
// colour. CBitComboBox keeps its drop-down list's handle in one without
// attaching it, so there it only names the list.
//
// Runs on the thread that owns the window.

#include "platform/framework/list_box.h"

// The colour CBitListBox paints with: red 115, green 138, blue 154.
inline constexpr COLORREF kBitListBoxColour = 0x9A8A73;

class CBitListBox : public CListBox {
 public:
  DECLARE_MESSAGE_MAP()

 protected:
  void OnPaint();
};
