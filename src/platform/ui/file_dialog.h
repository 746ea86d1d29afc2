#pragma once
// The file dialogs: choose a file to open or a name to save under.
//
// With a dialog script active (VEXMIRA_DIALOGS) the script's next "file"
// answer is the choice and nothing is shown; otherwise the desktop's file
// chooser (the XDG desktop portal) is asked when the session has one; else
// a dialog lists the current folder, filtered by the chosen pattern, with a
// name field.

#include <string>
#include <vector>

#include "platform/ui/ui_handles.h"

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

struct OPENFILENAMEA {
  DWORD lStructSize = sizeof(OPENFILENAMEA);
  HWND hwndOwner = nullptr;
  HINSTANCE hInstance = nullptr;
  // Pairs of zero-terminated strings (description, patterns separated by
  // ';'), ending with an empty string.
  const char* lpstrFilter = nullptr;
  char* lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 1;  // 1-based
  char* lpstrFile = nullptr;  // in: initial name; out: the full path
  DWORD nMaxFile = 0;
  char* lpstrFileTitle = nullptr;  // out: the name without folders
  DWORD nMaxFileTitle = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  DWORD Flags = 0;
  WORD nFileOffset = 0;
  WORD nFileExtension = 0;
  const char* lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
};

// TRUE with the path in lpstrFile, or FALSE when cancelled (or the path
// does not fit in nMaxFile).
BOOL GetOpenFileNameA(OPENFILENAMEA* request);
BOOL GetSaveFileNameA(OPENFILENAMEA* request);

namespace vexmira::ui {

// The patterns of the request's chosen filter (nFilterIndex, 1-based), blanks
// around each one dropped: "*.avi; *.dat" gives "*.avi" and "*.dat".
std::vector<std::string> FilterPatterns(const OPENFILENAMEA& request);
// Whether a file name is listed: any pattern matches, ignoring case; no
// patterns list everything.
bool MatchesFilterPatterns(const std::vector<std::string>& patterns, const std::string& name);

}  // namespace vexmira::ui
