/*
 * Shows the desktop portal's file chooser for an OPENFILENAMEA without blocking the calling
 * thread's messages. ChooserRequestFor turns the request into a portal request (filters from
 * FilterPairs, start folder, suggested save name, parent window). A worker thread runs the chooser
 * and posts WM_NULL when it ends, which wakes the message loop; a pipe lets that loop cancel the
 * chooser when WM_QUIT arrives. The outcome then becomes a path with an optional 1-based filter,
 * an empty choice for cancel, or nullopt so the caller shows its own dialog.
 */
#include "platform/ui/dialogs/portal_file_chooser.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/base/unique_fd.h"
#include "platform/bus/bus_address.h"
#include "platform/portal/file_chooser_portal.h"
#include "platform/portal/portal_paths.h"
#include "platform/ui/dialog_functions.h"
#include "platform/ui/message_functions.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/windows/window_internal.h"

namespace vexmira::ui {

namespace {

namespace fs = std::filesystem;

// The owner's top-level window as the portal names a parent: "x11:<id>".
std::string ParentHandle(HWND owner) {
  if (owner == nullptr) return {};
  HWND root = GetAncestor(owner, GA_ROOT);
  Window* w = Own(root);
  auto& desktop = Desktop::Instance();
  // Any missing piece (window, store, presenter surface, presenter) gives an empty string: the
  // chooser then has no parent.
  if (w == nullptr || !w->store || w->store->presenterSurface == 0 || !desktop.HasPresenter()) return {};
  return desktop.Presenter().ExternalHandle(w->store->presenterSurface);
}

// An absolute folder without "." or ".." parts or a trailing '/'.
std::string FolderPath(const fs::path& folder) {
  std::error_code ec;
  fs::path path = fs::absolute(folder, ec).lexically_normal();
  // "/a/b/" keeps an empty filename after normalising, and parent_path gives "/a/b"; "/" has no
  // relative part and stays as it is.
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  return path.string();
}

portal::ChooserRequest ChooserRequestFor(const OPENFILENAMEA& r, bool save, const std::string& title) {
  portal::ChooserRequest request;
  request.save = save;
  request.title = title;
  request.parentWindow = ParentHandle(r.hwndOwner);
  for (const FilterPair& pair : FilterPairs(r)) {
    portal::ChooserFilter filter;
    filter.name = pair.description;
    for (const std::string& p : pair.patterns) filter.globs.push_back(portal::CaseInsensitiveGlob(p));
    request.filters.push_back(std::move(filter));
  }
  if (!request.filters.empty())
    request.currentFilter = std::min<std::size_t>(std::max<DWORD>(1, r.nFilterIndex), request.filters.size()) - 1;
  const std::string initial = r.lpstrFile != nullptr ? r.lpstrFile : "";
  const fs::path initialPath(initial);
  // An initial folder wins over the folder part of lpstrFile.
  if (r.lpstrInitialDir != nullptr && *r.lpstrInitialDir != '\0') {
    request.currentFolder = FolderPath(r.lpstrInitialDir);
  } else if (initialPath.has_parent_path()) {
    request.currentFolder = FolderPath(initialPath.parent_path());
  }
  // Only a save suggests a name: "/tmp/out.txt" gives "out.txt".
  if (save) request.currentName = initialPath.filename().string();
  return request;
}

// What the chooser's thread hands back.
struct Conversation {
  // Written by the chooser thread; read only after join, so the two threads never touch it
  // together.
  portal::ChooserResult result;
  std::atomic<bool> done{false};
};

}  // namespace

std::vector<FilterPair> FilterPairs(const OPENFILENAMEA& r) {
  std::vector<FilterPair> pairs;
  if (r.lpstrFilter == nullptr) return pairs;
  const char* p = r.lpstrFilter;
  DWORD index = 1;
  while (*p != '\0') {
    const char* description = p;
    p += std::strlen(p) + 1;
    // A description with no pattern string after it ends the walk.
    if (*p == '\0') break;
    p += std::strlen(p) + 1;
    // A copy with this pair's index lets FilterPatterns split this pair's patterns.
    OPENFILENAMEA one = r;
    one.nFilterIndex = index++;
    pairs.push_back(FilterPair{description, FilterPatterns(one)});
  }
  return pairs;
}

std::optional<PortalChoice> ChooseWithPortal(const OPENFILENAMEA& r, bool save, const std::string& title) {
  const std::string address = bus::SessionBusAddress();
  if (address.empty()) return std::nullopt;
  portal::ChooserRequest request = ChooserRequestFor(r, save, title);

  int ends[2];
  // Writing to the pipe tells the chooser to stop; its read end stays open in `cancelRead` until
  // after the join.
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  UniqueFd cancelRead(ends[0]);
  UniqueFd cancelWrite(ends[1]);

  // The conversation runs on a thread of its own; it only posts an empty
  // message to this thread's queue when it is over, to end the loop below.
  auto conversation = std::make_shared<Conversation>();
  std::shared_ptr<MessageQueue> queue = CurrentThread().queue;
  std::thread chooser([conversation, queue, address, request = std::move(request), cancel = cancelRead.Get()] {
    conversation->result = portal::RunFileChooser(address, request, cancel);
    conversation->done.store(true);
    MSG wake{};
    wake.message = WM_NULL;
    queue->Post(wake);
  });

  HWND root = r.hwndOwner != nullptr ? GetAncestor(r.hwndOwner, GA_ROOT) : nullptr;
  const bool disableOwner = root != nullptr && IsWindowEnabled(root);
  if (disableOwner) EnableWindow(root, FALSE);
  std::optional<int> quit;
  while (!conversation->done.load()) {
    MSG m;
    // GetMessageA returns 0 for WM_QUIT; its exit code is kept and posted again once the owner is
    // restored, so the caller's own loop still ends.
    if (!GetMessageA(&m, nullptr, 0, 0)) {
      quit = static_cast<int>(m.wParam);
      const char stop = 1;
      [[maybe_unused]] const ssize_t written = ::write(cancelWrite.Get(), &stop, 1);
      break;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  chooser.join();
  // Messages dispatched meanwhile may have destroyed the owner, hence the IsWindow checks.
  if (disableOwner && IsWindow(root)) EnableWindow(root, TRUE);
  if (root != nullptr && IsWindow(root)) SetActiveWindow(root);
  if (quit) PostQuitMessage(*quit);

  const portal::ChooserResult& result = conversation->result;
  switch (result.outcome) {
    case portal::ChooserOutcome::Chosen: {
      PortalChoice choice{result.path, std::nullopt};
      // The portal's 0-based filter becomes the request's 1-based index.
      if (result.chosenFilter) choice.filterIndex = static_cast<DWORD>(*result.chosenFilter + 1);
      return choice;
    }
    case portal::ChooserOutcome::Cancelled:
      return PortalChoice{};
    case portal::ChooserOutcome::Unavailable:
      break;
  }
  if (quit) return PortalChoice{};  // the program is ending: no other dialog
  if (!result.problem.empty())
    std::fprintf(stderr, "vexmira: file chooser portal: %s; using the built-in dialog\n", result.problem.c_str());
  return std::nullopt;
}

}  // namespace vexmira::ui
