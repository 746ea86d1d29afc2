// The file dialogs: scripted, the desktop's file chooser, or a small dialog
// of a folder listing, a name field and OK / Cancel.

#include <fnmatch.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/button_control.h"
#include "platform/ui/controls/control_support.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/message_box.h"
#include "platform/ui/dialogs/portal_file_chooser.h"
#include "platform/ui/static_control.h"

namespace vexmira::ui {

namespace {

namespace fs = std::filesystem;

// Control ids of the fallback browsing dialog, shared by its template, Fill, Accept and the dialog
// procedure.
constexpr WORD kNameField = 100;
constexpr WORD kListing = 101;
constexpr WORD kFolderLabel = 102;

}  // namespace

// lpstrFilter holds description/pattern pairs of zero-terminated strings, ended by an empty
// string. The pair at nFilterIndex is picked, counting from 1 with 0 treated as 1. Example:
// "Movies\0*.avi; *.dat\0All\0*.*\0\0" at index 1 gives {"*.avi", "*.dat"}. An index past the end
// gives no patterns.
std::vector<std::string> FilterPatterns(const OPENFILENAMEA& r) {
  std::vector<std::string> patterns;
  if (r.lpstrFilter == nullptr) return patterns;
  const char* p = r.lpstrFilter;
  DWORD index = 1;
  while (*p != '\0') {
    p += std::strlen(p) + 1;  // the description
    const char* patternList = p;
    if (*patternList == '\0') break;
    p += std::strlen(p) + 1;
    if (index == std::max<DWORD>(1, r.nFilterIndex)) {
      // "*.avi; *.dat": the blanks around each pattern are not part of it.
      const std::string all(patternList);
      size_t start = 0;
      while (start <= all.size()) {
        const size_t end = all.find(';', start);
        std::string one = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t first = one.find_first_not_of(" \t");
        const size_t last = one.find_last_not_of(" \t");
        if (first != std::string::npos) patterns.push_back(one.substr(first, last - first + 1));
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
    ++index;
  }
  return patterns;
}

bool MatchesFilterPatterns(const std::vector<std::string>& patterns, const std::string& name) {
  // No patterns, or a "*.*" pattern, accepts every name, including names without a dot; other
  // patterns match case-insensitively.
  if (patterns.empty()) return true;
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
    return p == "*.*" || fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
  });
}

namespace {

bool Deliver(OPENFILENAMEA& r, const std::string& chosen) {
  std::string path = chosen;
  // The default extension is added only when the chosen name has none: "notes" with "txt" becomes
  // "notes.txt".
  if (r.lpstrDefExt != nullptr && *r.lpstrDefExt != '\0' && fs::path(path).extension().empty())
    path += std::string(".") + r.lpstrDefExt;
  // Fails when lpstrFile cannot hold the path and its terminator.
  if (r.lpstrFile == nullptr || r.nMaxFile <= path.size()) return false;
  std::memcpy(r.lpstrFile, path.c_str(), path.size() + 1);
  // nFileOffset indexes the name after the last '/'. nFileExtension indexes the text after the
  // name's last dot, or equals the path length when there is none. Example: "/tmp/a.b/c" gives
  // offset 9 and extension 10, because the dot belongs to a folder.
  const size_t slash = path.find_last_of('/');
  const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  r.nFileOffset = static_cast<WORD>(nameAt);
  const size_t dot = path.find_last_of('.');
  r.nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > nameAt ? dot + 1 : path.size());
  if (r.lpstrFileTitle != nullptr && r.nMaxFileTitle > 0) {
    const std::string title = path.substr(nameAt);
    // The file title is truncated to fit the buffer and always terminated.
    const size_t n = std::min<size_t>(title.size(), r.nMaxFileTitle - 1);
    std::memcpy(r.lpstrFileTitle, title.data(), n);
    r.lpstrFileTitle[n] = '\0';
  }
  return true;
}

// Shared by Run and the dialog procedure via DWLP_USER; folder is the listed folder, and Accept
// fills chosen.
struct Browser {
  OPENFILENAMEA* request = nullptr;
  bool save = false;
  fs::path folder;
  std::string chosen;
};

void Fill(HWND dialog, Browser& b) {
  HWND list = GetDlgItem(dialog, kListing);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  // "../" always comes first. Folders, marked with a trailing '/', come next, then files; each
  // group is sorted.
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("../"));
  std::vector<std::string> folders;
  std::vector<std::string> files;
  const auto patterns = FilterPatterns(*b.request);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(b.folder, fs::directory_options::skip_permission_denied, ec)) {
    const std::string name = entry.path().filename().string();
    // Names starting with '.' are hidden, and only files are filtered by the chosen patterns. A
    // folder that cannot be listed leaves only "../".
    if (name.empty() || name[0] == '.') continue;
    std::error_code typeError;
    if (entry.is_directory(typeError)) {
      folders.push_back(name + "/");
    } else if (MatchesFilterPatterns(patterns, name)) {
      files.push_back(name);
    }
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  for (const auto& f : folders) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  for (const auto& f : files) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  SetDlgItemTextA(dialog, kFolderLabel, b.folder.string().c_str());
}

// Takes the name field: a folder is entered, a file is the answer.
bool Accept(HWND dialog, Browser& b) {
  char text[4096];
  GetDlgItemTextA(dialog, kNameField, text, sizeof text);
  std::string typed = text;
  if (typed.empty()) return false;
  // Relative names are taken against the listed folder and normalised, so "../" from /home/u gives
  // /home/. Entering a folder keeps the dialog open.
  fs::path path = fs::path(typed).is_absolute() ? fs::path(typed) : b.folder / typed;
  path = path.lexically_normal();
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    b.folder = path;
    SetDlgItemTextA(dialog, kNameField, "");
    Fill(dialog, b);
    return false;
  }
  // Opening with OFN_FILEMUSTEXIST rejects a missing file; saving with OFN_OVERWRITEPROMPT asks
  // first and goes on only on Yes.
  if (!b.save && (b.request->Flags & OFN_FILEMUSTEXIST) && !fs::exists(path, ec)) {
    MessageBoxA(dialog, (path.string() + "\nFile not found.").c_str(), b.request->lpstrTitle != nullptr ? b.request->lpstrTitle : "Open", MB_OK);
    return false;
  }
  if (b.save && (b.request->Flags & OFN_OVERWRITEPROMPT) && fs::exists(path, ec)) {
    if (MessageBoxA(dialog, (path.string() + " already exists.\nDo you want to replace it?").c_str(), "Save As", MB_YESNO) != IDYES)
      return false;
  }
  b.chosen = path.string();
  return true;
}

INT_PTR BrowserProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // DWLP_USER holds the Browser only from WM_INITDIALOG on; the messages that use it come after.
  auto* b = reinterpret_cast<Browser*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      b = reinterpret_cast<Browser*>(lParam);
      Fill(dialog, *b);
      if (b->request->lpstrFile != nullptr && *b->request->lpstrFile != '\0')
        SetDlgItemTextA(dialog, kNameField, b->request->lpstrFile);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      // Selecting an entry copies its text into the name field. A double-click also accepts it, so
      // double-clicking a folder opens that folder.
      if (id == kListing && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        HWND list = GetDlgItem(dialog, kListing);
        const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (sel >= 0) {
          char name[1024];
          SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(name));
          SetDlgItemTextA(dialog, kNameField, name);
          if (code == LBN_DBLCLK && Accept(dialog, *b)) EndDialog(dialog, IDOK);
        }
        return TRUE;
      }
      if (id == IDOK) {
        if (Accept(dialog, *b)) EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

// Sizes are in dialog units and become pixels in CreateDialogIndirectParamA.
DialogTemplate BrowserTemplate(const std::string& title) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.cx = 260;
  t.cy = 190;
  t.title = title;
  auto add = [&t](const char* cls, const char* text, WORD id, DWORD style, short x, short y, short cx, short cy) {
    DialogItemTemplate item;
    item.className = cls;
    item.text = text;
    item.id = id;
    item.style = WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    t.items.push_back(item);
  };
  add("Static", "", kFolderLabel, SS_LEFT | SS_NOPREFIX, 7, 7, 246, 10);
  add("ListBox", "", kListing, WS_TABSTOP | WS_BORDER | LBS_NOTIFY, 7, 20, 246, 130);
  add("Edit", "", kNameField, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 7, 154, 246, 12);
  add("Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 149, 171, 50, 14);
  add("Button", "Cancel", IDCANCEL, WS_TABSTOP, 203, 171, 50, 14);
  return t;
}

BOOL Run(OPENFILENAMEA* r, bool save) {
  if (r == nullptr) return FALSE;
  const std::string title = r->lpstrTitle != nullptr ? r->lpstrTitle : (save ? "Save As" : "Open");
  // An active script answers every file dialog without showing anything. No answer, an empty one
  // or "cancel" cancels, and a path that does not fit the caller's buffer is logged as CANCEL.
  if (DialogScript* script = DialogScript::Active()) {
    const std::optional<std::string> answer = script->Take("file");
    const bool cancelled = !answer || *answer == "cancel" || answer->empty();
    const bool delivered = !cancelled && Deliver(*r, *answer);
    script->Log("file", {save ? "save" : "open", title}, delivered ? std::string(r->lpstrFile) : std::string("CANCEL"));
    return delivered ? TRUE : FALSE;
  }
  // A value from the portal chooser is final: an absent path means cancelled. With no value, the
  // built-in browser below is used instead.
  if (std::optional<PortalChoice> choice = ChooseWithPortal(*r, save, title)) {
    if (!choice->path) return FALSE;
    if (choice->filterIndex) r->nFilterIndex = *choice->filterIndex;
    return Deliver(*r, *choice->path) ? TRUE : FALSE;
  }
  Browser b;
  b.request = r;
  b.save = save;
  std::error_code ec;
  // Browsing starts in lpstrInitialDir when given, otherwise in the current directory.
  b.folder = r->lpstrInitialDir != nullptr && *r->lpstrInitialDir != '\0' ? fs::path(r->lpstrInitialDir)
                                                                          : fs::current_path(ec);
  const DialogTemplate t = BrowserTemplate(title);
  if (DialogBoxIndirectParamA(nullptr, &t, r->hwndOwner, BrowserProcedure, reinterpret_cast<LPARAM>(&b)) != IDOK)
    return FALSE;
  return Deliver(*r, b.chosen) ? TRUE : FALSE;
}

}  // namespace

}  // namespace vexmira::ui

// Both entry points share Run; only the save flag differs, which affects titles, the existence
// checks and the script's log field.
BOOL GetOpenFileNameA(OPENFILENAMEA* request) { return vexmira::ui::Run(request, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* request) { return vexmira::ui::Run(request, true); }
