#include "skin/dialog_sk.h"

#include "platform/framework/dc.h"
#include "platform/ui/system_commands.h"

CDialogSK::CDialogSK(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CDialogSK::~CDialogSK() {
  if (backgroundBitmap != nullptr) DeleteObject(backgroundBitmap);
  backgroundBitmap = nullptr;
}

const MessageMap& CDialogSK::ClassMessageMap() {
  static const MessageMap map = MessageMapBuilder<CDialogSK>(&CDialog::ClassMessageMap())
                                    .OnLButtonDown(&CDialogSK::OnLButtonDown)
                                    .OnEraseBkgnd(&CDialogSK::OnEraseBkgnd)
                                    .OnSize(&CDialogSK::OnSize)
                                    .Build();
  return map;
}

BOOL CDialogSK::SetBitmap(HBITMAP bitmap) {
  // Handing back the bitmap already held keeps it (releasing it first would
  // lose the background).
  if (bitmap != nullptr && bitmap == backgroundBitmap) {
    if (m_hWnd != nullptr && IsWindow(m_hWnd)) InvalidateRect(nullptr, TRUE);
    return TRUE;
  }
  if (backgroundBitmap != nullptr) {
    DeleteObject(backgroundBitmap);
    backgroundBitmap = nullptr;
  }
  if (bitmap != nullptr) {
    backgroundBitmap = bitmap;
    BITMAP info{};
    // Only a bitmap describes itself as one; any other object is refused.
    if (GetObjectType(bitmap) != OBJ_BITMAP || GetObjectA(bitmap, sizeof info, &info) == 0) {
      DeleteObject(bitmap);
      backgroundBitmap = nullptr;
      return FALSE;
    }
    width = info.bmWidth;
    height = info.bmHeight;
  }
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) InvalidateRect(nullptr, TRUE);
  return TRUE;
}

void CDialogSK::SetStyle(int mode) {
  placementMode = mode;
  if (mode == kSizeToBitmap && backgroundBitmap != nullptr && m_hWnd != nullptr)
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOOWNERZORDER);
}

BOOL CDialogSK::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void CDialogSK::OnLButtonDown(UINT flags, CPoint point) {
  // A press on the window's own surface acts as a press on a caption; the
  // move starts once this message is done and follows the pointer.
  if (dragAnywhere) PostMessage(WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), MakePointParam(point.x, point.y));
  CDialog::OnLButtonDown(flags, point);
}

BOOL CDialogSK::OnEraseBkgnd(CDC* dc) {
  const BOOL result = CDialog::OnEraseBkgnd(dc);
  if (backgroundBitmap == nullptr || dc == nullptr) return result;
  CRect client;
  GetClientRect(&client);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  HGDIOBJ previous = memory.SelectObject(backgroundBitmap);
  if (placementMode == kTopLeft || placementMode == kSizeToBitmap)
    dc->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  memory.SelectObject(previous);
  return result;
}

void CDialogSK::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (backgroundBitmap != nullptr) Invalidate(TRUE);
}
