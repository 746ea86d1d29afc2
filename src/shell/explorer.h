#pragma once
// CExplorer1: the banner's window wrapper. The banner control is the
// dialog's "HtmlView" child; binding this wrapper to it (or creating one)
// makes it an embedded web view (platform/web/html_view.h), and Navigate
// shows a page in it. The wrapper keeps no state of its own: the view's
// state belongs to the window.

#include "platform/framework/framework.h"
#include "platform/media/variant.h"

class CExplorer1 : public CWnd {
 public:
  CExplorer1() = default;
  ~CExplorer1() override;

  // Creates the web view as a child of `parent`; the class name given is not
  // used: the control is always the web view.
  BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;

  // Shows the page at `url`. The page is fetched off the window's thread;
  // until it arrives, and when it cannot be had, the control is blank.
  // `flags`, `targetFrameName`, `postData` and `headers` may be null and are
  // not used: the view always loads into itself with a plain GET.
  void Navigate(const char* url, VARIANT* flags, VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers);

 protected:
  void PreSubclassWindow() override;
};
