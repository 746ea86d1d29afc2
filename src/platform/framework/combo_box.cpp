/*
 * Gives the combo box a std::string form of GetLBText, and reflects WM_DRAWITEM and WM_MEASUREITEM
 * to the overridable DrawItem and MeasureItem.
 */
#include "platform/framework/combo_box.h"

void CComboBox::GetLBText(int index, std::string& text) const {
  const int length = GetLBTextLen(index);
  // A negative length (CB_ERR, for example for a bad index) leaves the string empty rather than
  // sizing a buffer.
  if (length < 0) {
    text.clear();
    return;
  }
  // One extra byte holds the null the control writes; for length 5 the buffer is 6 bytes, 5 are
  // copied and the resize keeps 5.
  text.assign(static_cast<size_t>(length) + 1, '\0');
  const int copied = GetLBText(index, text.data());
  // A negative copy count gives an empty string instead of a huge size.
  text.resize(static_cast<size_t>(std::max(0, copied)));
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result != nullptr) *result = TRUE;
    return TRUE;
  }
  if (message == WM_MEASUREITEM) {
    MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    if (result != nullptr) *result = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}
