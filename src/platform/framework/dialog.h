#pragma once
// CDialog: a dialog from a registered template (RegisterDialogResource),
// run modally by DoModal or made modeless by Create.
//
// Initialisation: OnInitDialog (default: UpdateData(FALSE), which runs
// DoDataExchange and so binds the controls to their members) runs before
// the dialog shows; TRUE gives the focus to the first control. OK (Enter)
// runs OnOK (UpdateData(TRUE), then EndDialog(IDOK)); Cancel (Esc, the
// close box) runs OnCancel (EndDialog(IDCANCEL)). DoModal returns what
// EndDialog was given, after destroying the window.

#include <string>

#include "platform/framework/wnd.h"
#include "platform/ui/dialog_functions.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  bool m_failed = false;
};

// Binds `control` to the dialog's control `id` (subclasses it) the first time.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
void DDX_Text(CDataExchange* exchange, int id, std::string& value);
void DDX_Text(CDataExchange* exchange, int id, int& value);
void DDX_Check(CDataExchange* exchange, int id, int& value);
void DDX_CBIndex(CDataExchange* exchange, int id, int& index);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
  ~CDialog() override;

  using CWnd::Create;
  virtual INT_PTR DoModal();
  // A modeless dialog (the object must outlive its window).
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  void EndDialog(int result);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  void NextDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  void SetDefID(UINT id);

  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange* exchange);
  virtual void OnOK();
  virtual void OnCancel();

  UINT m_nIDHelp = 0;
  UINT m_lpszTemplateName = 0;
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  friend INT_PTR FrameworkDialogProc(HWND, UINT, WPARAM, LPARAM);
  HWND CreateFromTemplate(HWND owner);
};

// The dialog procedure of framework dialogs: hands WM_INITDIALOG to OnInitDialog.
INT_PTR FrameworkDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
