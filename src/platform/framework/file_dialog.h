#pragma once
// CFileDialog: the file open and save dialogs. The filter is written as
// "Description|patterns|Description|patterns||", patterns separated by ';'.

#include <string>

#include "platform/framework/wnd.h"
#include "platform/ui/file_dialog.h"

class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr, CWnd* parent = nullptr);
  virtual ~CFileDialog() = default;

  // IDOK with the chosen path, or IDCANCEL.
  virtual INT_PTR DoModal();
  std::string GetPathName() const;
  std::string GetFileName() const;
  std::string GetFileExt() const;
  std::string GetFileTitle() const;

  OPENFILENAMEA m_ofn;

 private:
  BOOL open_;
  std::string filter_;
  std::string defaultExtension_;
  std::string title_;
  char file_[4096] = {};
  char fileTitle_[1024] = {};
  CWnd* parent_;
};
