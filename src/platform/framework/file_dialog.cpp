/*
 * Adapts the file dialog to an OPENFILENAMEA whose pointers all refer to this object's own
 * buffers, and splits the chosen path into name, extension and title.
 */
#include "platform/framework/file_dialog.h"

#include <cstring>

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : open_(openFileDialog), parent_(parent) {
  if (filter != nullptr) {
    // "Text|*.txt||" becomes "Text\0*.txt\0\0" plus the pushed null, so the list ends in the
    // double null the dialog expects.
    filter_ = filter;
    for (char& c : filter_)
      if (c == '|') c = '\0';
    filter_.push_back('\0');
  }
  if (defaultExtension != nullptr) defaultExtension_ = defaultExtension;
  // Copying at most one less than the buffer size leaves the last zero-initialised byte as the
  // terminator.
  if (fileName != nullptr) std::strncpy(file_, fileName, sizeof file_ - 1);
  m_ofn.Flags = flags;
  m_ofn.lpstrFilter = filter != nullptr ? filter_.c_str() : nullptr;
  m_ofn.lpstrDefExt = defaultExtension != nullptr ? defaultExtension_.c_str() : nullptr;
  m_ofn.lpstrFile = file_;
  m_ofn.nMaxFile = sizeof file_;
  m_ofn.lpstrFileTitle = fileTitle_;
  m_ofn.nMaxFileTitle = sizeof fileTitle_;
}

INT_PTR CFileDialog::DoModal() {
  // The owner is read here rather than in the constructor, so a parent created later is used.
  m_ofn.hwndOwner = parent_ != nullptr ? parent_->m_hWnd : nullptr;
  const BOOL chosen = open_ ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
  return chosen ? IDOK : IDCANCEL;
}

std::string CFileDialog::GetPathName() const { return file_; }

std::string CFileDialog::GetFileName() const {
  const std::string path = file_;
  // Splits only on '/', so "dir/a.tar.gz" gives the name "a.tar.gz".
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CFileDialog::GetFileExt() const {
  const std::string name = GetFileName();
  // The last dot decides, so "a.tar.gz" has the extension "gz" and the title "a.tar".
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string CFileDialog::GetFileTitle() const {
  const std::string name = GetFileName();
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
