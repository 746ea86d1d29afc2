/*
 * Makes the banner wrapper an embedded web view: Create builds the child with the web view's class
 * whatever class is asked for, PreSubclassWindow turns an existing child into one, and Navigate
 * hands the URL to the view.
 */
#include "shell/explorer.h"

#include "platform/web/html_view.h"

namespace {

constexpr char kHtmlViewClass[] = "HtmlView";

}  // namespace

CExplorer1::~CExplorer1() = default;

BOOL CExplorer1::Create(const char*, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        void* context) {
  if (!CWnd::Create(kHtmlViewClass, windowName, style, rect, parent, id, context)) return FALSE;
  vexmira::web::AttachHtmlView(m_hWnd);
  return TRUE;
}

void CExplorer1::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  vexmira::web::AttachHtmlView(m_hWnd);
}

void CExplorer1::Navigate(const char* url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
  // With no window or no URL nothing is sent, and a child that is not yet a web view is attached
  // before the navigate message.
  if (m_hWnd == nullptr || url == nullptr) return;
  if (!vexmira::web::IsHtmlView(m_hWnd)) vexmira::web::AttachHtmlView(m_hWnd);
  SendMessage(vexmira::web::HVM_NAVIGATE, 0, reinterpret_cast<LPARAM>(url));
}
