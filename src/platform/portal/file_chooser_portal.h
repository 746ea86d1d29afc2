#pragma once
// The desktop's own file chooser, reached through the XDG desktop portal
// (org.freedesktop.portal.FileChooser on the session bus): the request goes
// out as OpenFile or SaveFile, the portal answers with a Request object, and
// the choice arrives later as that object's Response signal.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vexmira::portal {

struct ChooserFilter {
  std::string name;                // what the chooser shows: "Video Files"
  std::vector<std::string> globs;  // "*.avi", as the chooser matches them
};

struct ChooserRequest {
  bool save = false;           // SaveFile instead of OpenFile
  std::string parentWindow;    // "x11:<hex id>" of the owner, or empty
  std::string title;
  std::vector<ChooserFilter> filters;
  std::optional<std::size_t> currentFilter;  // index into `filters`
  std::string currentFolder;   // absolute, or empty for the chooser's own choice
  std::string currentName;     // save: the suggested name
};

enum class ChooserOutcome {
  Chosen,       // `path` holds the file
  Cancelled,    // the user dismissed the chooser (or the caller cancelled)
  Unavailable,  // no portal, no file chooser, or it failed: show another dialog
};

struct ChooserResult {
  ChooserOutcome outcome = ChooserOutcome::Unavailable;
  std::string path;
  // The filter the user left chosen, when the portal says and it is one of ours.
  std::optional<std::size_t> chosenFilter;
  // Why it was unavailable, for a note on standard error; empty when the
  // session simply has no bus, no portal or no file chooser.
  std::string problem;
};

// Asks the portal on the bus at `busAddress` and waits, on the calling
// thread, for the user's answer. The portal has `replyTimeoutMs` to take the
// request (it may have to be started first); the user has as long as they
// like. `cancelFd` (or -1) becoming readable closes the chooser and returns
// Cancelled. A portal that is absent, refuses the request or ends it some
// other way than by the user gives Unavailable, as does an answer that is
// not a local file.
ChooserResult RunFileChooser(const std::string& busAddress, const ChooserRequest& request, int cancelFd,
                             int replyTimeoutMs = 25000);

}  // namespace vexmira::portal
