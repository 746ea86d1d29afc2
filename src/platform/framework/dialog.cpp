/*
 * Runs dialogs built from registered templates on top of CWnd. CreateFromTemplate looks up the
 * template, queues the object for the window about to be created, and creates the dialog, whose
 * procedure FrameworkDialogProc then finds the object for OnInitDialog. DoModal disables the root
 * owner, runs the modal loop with PreTranslateMessage filtering, and reads the EndDialog result.
 * Afterwards it destroys the window and re-enables and reactivates the owner. The DDX functions
 * copy between controls and members in the direction UpdateData gives and record failures in
 * CDataExchange::m_failed.
 */
#include "platform/framework/dialog.h"

#include <cstdio>
#include <cstdlib>

#include "platform/framework/win_app.h"
#include "platform/ui/button_control.h"
#include "platform/ui/combo_box_control.h"

// Every message but WM_INITDIALOG returns FALSE, which leaves it to default dialog handling. With
// no CDialog attached, TRUE lets the default focus go to the first control.
INT_PTR FrameworkDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* object = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(dialog));
  if (object == nullptr) return TRUE;
  return object->OnInitDialog();
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_lpszTemplateName(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

// Built once. The map sends the IDOK and IDCANCEL commands to OnOK and OnCancel and chains to
// CWnd's map for everything else.
const MessageMap& CDialog::ClassMessageMap() {
  static const MessageMap map = [] {
    MessageMap m;
    m.base = &CWnd::ClassMessageMap();
    MessageMapEntry ok;
    ok.kind = MessageMapEntry::Kind::Command;
    ok.firstId = ok.lastId = IDOK;
    ok.invoke = [](CWnd& w, WPARAM, LPARAM, LRESULT& r) {
      static_cast<CDialog&>(w).OnOK();
      r = 0;
      return true;
    };
    // Copied from ok to reuse its Command kind; only the id and the handler change.
    MessageMapEntry cancel = ok;
    cancel.firstId = cancel.lastId = IDCANCEL;
    cancel.invoke = [](CWnd& w, WPARAM, LPARAM, LRESULT& r) {
      static_cast<CDialog&>(w).OnCancel();
      r = 0;
      return true;
    };
    m.entries = {ok, cancel};
    return m;
  }();
  return map;
}

HWND CDialog::CreateFromTemplate(HWND owner) {
  const vexmira::ui::DialogTemplate* t = vexmira::ui::FindDialogResource(static_cast<WORD>(m_lpszTemplateName));
  if (t == nullptr) {
    std::fprintf(stderr, "vexmira: dialog template %u is not registered\n", m_lpszTemplateName);
    return nullptr;
  }
  // Done before creating the window, so the object is attached by the time WM_INITDIALOG looks it
  // up through FromHandlePermanent.
  HookNextWindowCreation(this);
  HWND dialog = CreateDialogIndirectParamA(nullptr, t, owner, &FrameworkDialogProc, 0);
  // If creation failed after a handle was already attached, the object is released from it so it
  // isn't left pointing at a dead window.
  if (dialog == nullptr && m_hWnd != nullptr) Detach();
  return dialog;
}

// The owner is the parent, or else the main window unless this dialog is the main window. It is
// then raised to its top-level ancestor, so the whole owning window is disabled.
INT_PTR CDialog::DoModal() {
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
  if (owner == nullptr && AfxGetMainWnd() != nullptr && AfxGetMainWnd() != this) owner = AfxGetMainWnd()->m_hWnd;
  if (owner != nullptr) owner = GetAncestor(owner, GA_ROOT);
  // Only an owner that was enabled is disabled, so one disabled by someone else isn't re-enabled
  // afterwards.
  const bool disableOwner = owner != nullptr && ::IsWindowEnabled(owner);
  if (disableOwner) ::EnableWindow(owner, FALSE);
  HWND dialog = CreateFromTemplate(owner);
  // Creation failed: the owner is restored and -1 returned.
  if (dialog == nullptr) {
    if (disableOwner) ::EnableWindow(owner, TRUE);
    return -1;
  }
  INT_PTR result = 0;
  // OnInitDialog may already have called EndDialog; then the window is never shown and the loop is
  // skipped.
  if (!vexmira::ui::DialogEnded(dialog, &result)) {
    if (!::IsWindowVisible(dialog)) ::ShowWindow(dialog, SW_SHOW);
    vexmira::ui::RunModalLoop(dialog, [](MSG& m) {
      // Offers the message to each wrapper from the target window up through its parents, stopping
      // after the first top-level window. The first PreTranslateMessage that returns true consumes
      // the message.
      for (HWND h = m.hwnd; h != nullptr; h = ::GetParent(h)) {
        if (CWnd* w = CWnd::FromHandlePermanent(h); w != nullptr && w->PreTranslateMessage(&m)) return true;
        if ((GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) == 0) break;
      }
      return false;
    });
  }
  // Collects the EndDialog result now that the loop has ended.
  vexmira::ui::DialogEnded(dialog, &result);
  // The owner is re-enabled before the dialog is destroyed, so activation can go back to it;
  // IsWindow guards against an owner destroyed meanwhile.
  if (disableOwner && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (::IsWindow(dialog)) ::DestroyWindow(dialog);
  if (owner != nullptr && ::IsWindow(owner)) ::SetActiveWindow(owner);
  return result;
}

// The owner is parent's own window, not its root ancestor, and the main window is never used in
// its place.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_lpszTemplateName = templateId;
  m_pParentWnd = parent;
  return CreateFromTemplate(parent != nullptr ? parent->m_hWnd : nullptr) != nullptr ? TRUE : FALSE;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

// FALSE fills the controls from members, TRUE reads them back. The result is FALSE when any DDX
// call set m_failed.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return exchange.m_failed ? FALSE : TRUE;
}

void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::GotoDlgCtrl(CWnd* control) {
  ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}
void CDialog::SetDefID(UINT id) { ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

// A failed read-back leaves the dialog open.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  // Does nothing for a control already bound, so later UpdateData calls don't bind it again.
  if (control.m_hWnd != nullptr || exchange == nullptr) return;
  if (!control.SubclassDlgItem(static_cast<UINT>(id), exchange->m_pDlgWnd)) {
    std::fprintf(stderr, "vexmira: dialog has no control %d to bind\n", id);
    exchange->m_failed = true;
  }
}

void DDX_Text(CDataExchange* exchange, int id, std::string& value) {
  // A missing control is skipped silently and doesn't set m_failed.
  HWND control = ::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id);
  if (control == nullptr) return;
  if (exchange->m_bSaveAndValidate) {
    CWnd::FromHandle(control)->GetWindowText(value);
  } else {
    ::SetWindowTextA(control, value.c_str());
  }
}

void DDX_Text(CDataExchange* exchange, int id, int& value) {
  HWND dialog = exchange->m_pDlgWnd->m_hWnd;
  // Reads a signed number. Text that isn't one sets m_failed and leaves value unchanged.
  if (exchange->m_bSaveAndValidate) {
    BOOL ok = FALSE;
    const UINT read = GetDlgItemInt(dialog, id, &ok, TRUE);
    if (!ok) {
      exchange->m_failed = true;
      return;
    }
    value = static_cast<int>(read);
  } else {
    SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE);
  }
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
  HWND control = ::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id);
  if (control == nullptr) return;
  if (exchange->m_bSaveAndValidate) {
    // Stores BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE (0, 1 or 2).
    value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDX_CBIndex(CDataExchange* exchange, int id, int& index) {
  HWND control = ::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id);
  if (control == nullptr) return;
  if (exchange->m_bSaveAndValidate) {
    // Stores -1 when nothing is selected; writing -1 clears the selection.
    index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
  } else {
    ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}
