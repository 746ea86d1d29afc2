/*
 * CComboBox forwards each call as a CB_ message to its window and casts the LRESULT back to the
 * caller's type. Indexes are zero-based, and CB_ERR comes back as a negative int. The std::string
 * GetLBText builds on GetLBTextLen and the char* overload. Owner-drawn boxes get their drawing and
 * measuring through DrawItem and MeasureItem, which OnChildNotify reaches.
 */
#pragma once
// CComboBox: the combo box control.

#include <string>

#include "platform/framework/wnd.h"
#include "platform/ui/combo_box_control.h"

class CComboBox : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_COMBOBOX, "", style, rect, parent, id);
  }
  // Returns the new item's index (in sorted order for a CBS_SORT box), or a negative value when
  // the item can't be added.
  int AddString(const char* text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  int InsertString(int index, const char* text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  // Returns the number of items left, or a negative value for an index out of range.
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
  // The buffer must hold GetLBTextLen(index) + 1 chars, because the control writes a terminating
  // null.
  int GetLBText(int index, char* buffer) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
  }
  // Sizes its own buffer, so it is the safe form when the length isn't known in advance.
  void GetLBText(int index, std::string& text) const;
  int GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
  // Matches items that begin with text, searching after startAfter and wrapping round; -1 searches
  // the whole list.
  int FindString(int startAfter, const char* text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
  }
  int FindStringExact(int startAfter, const char* text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
  }
  // Like FindString, but also makes the match the current selection and returns its index.
  int SelectString(int startAfter, const char* text) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
  }
  // The value stored per item by SetItemData, for example a pointer or an id to tie the entry back
  // to a record.
  DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
  // Calls the API function directly, because there is no message for this query.
  BOOL GetComboBoxInfo(COMBOBOXINFO* info) const { return ::GetComboBoxInfo(m_hWnd, info); }

  // Owner-drawn boxes only.
  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  // Called for owner-drawn items before they are drawn, so an override can set the item's height.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
  // Claims WM_DRAWITEM and WM_MEASUREITEM and sets the result to TRUE; anything else goes on to
  // CWnd.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
