#pragma once
// Unattended dialogs: a script that answers message boxes, file dialogs,
// popup menus and property frames, and a log of every one of them, so the
// program can run without a person (system tests, demonstrations).
//
// The script is the file named by VEXMIRA_DIALOGS, read once at the first
// dialog. When the variable is unset every dialog is shown as usual.
//
// Script format: one directive per line; blank lines and lines starting with
// '#' are ignored; a directive is a keyword, one space or more, and its
// argument (the rest of the line, trailing blanks kept).
//
//   log PATH            append the log to PATH ("-" or no log line: standard error)
//   messagebox ANSWER   answer the next message box: ok, cancel, yes, no,
//                       abort, retry, ignore, or default (its default button)
//   file PATH           the next file dialog returns PATH
//   file cancel         the next file dialog is cancelled
//   menu ID             the next popup menu picks the item with command ID
//   menu TEXT           ... or the item whose text, without '&' marks, is TEXT
//   menu cancel         the next popup menu is dismissed
//   frame ANSWER        the next property frame (ANSWER is for its owner to read)
//
// Each kind takes its answers in order. When a kind has no answer left, a
// message box takes its default button, and file dialogs, popup menus and
// property frames are cancelled. Unknown keywords are kept, so other dialog
// kinds can be added without changing this reader.
//
// Log format: one line per dialog, fields separated by a tab, the kind
// first and the answer last; tabs, newlines and backslashes inside a field
// are written as \t, \n and \\:
//   messagebox <caption> <text> <answer: IDOK, IDCANCEL, ...>
//   file <open|save> <title> <answer: the path or CANCEL>
//   menu <item texts, separated by '|'> <answer: the command id or CANCEL>
//   frame <caption> <answer>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexmira::ui {

class DialogScript {
 public:
  // The script of VEXMIRA_DIALOGS, or null when unset. A script that cannot
  // be read is reported on standard error once and taken as empty (every
  // dialog then gets its default answer), so an unattended run never waits
  // for a person.
  static DialogScript* Active();
  static std::unique_ptr<DialogScript> Parse(std::string_view text);
  // Installs a script for this process in place of VEXMIRA_DIALOGS (null: none).
  static void Use(std::unique_ptr<DialogScript> script);

  // The next answer of the kind ("messagebox", "file", "menu", "frame", ...).
  std::optional<std::string> Take(std::string_view kind);
  // Writes one log line.
  void Log(std::string_view kind, const std::vector<std::string>& fields, std::string_view answer);
  const std::string& LogPath() const { return logPath_; }

  static std::string EscapeField(std::string_view field);

 private:
  std::mutex mutex_;
  std::map<std::string, std::deque<std::string>, std::less<>> answers_;
  std::string logPath_;
};

}  // namespace vexmira::ui
