#pragma once
// The window layer's process-wide state: the handle table, the classes, the
// stacking order of top-level windows, the presenter and the raw input that
// waits to become messages. One object per process, made on first use.

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/display/presenter.h"
#include "platform/ui/window_class.h"
#include "platform/ui/windows/window_object.h"

namespace vexmira::ui {

class Desktop {
 public:
  static Desktop& Instance();

  // The rule across threads: a window object is touched only by the thread
  // that owns it (which is also the only one that destroys it). Any other
  // thread reaches a window through its owner's queue alone: OwnerOf and
  // QueueOf read what they need under the table's lock and hand back shared
  // ownership of the queue, never the window.
  struct WindowOwner {
    std::thread::id thread;
    std::shared_ptr<MessageQueue> queue;  // null while the window is being destroyed
  };

  // Handle table; safe from any thread. Find() gives the object itself,
  // which only its owning thread may use.
  HWND Add(std::unique_ptr<Window> window);
  Window* Find(HWND handle) const;
  std::shared_ptr<MessageQueue> QueueOf(HWND handle) const;
  // The owning thread and queue of a window in the table.
  std::optional<WindowOwner> OwnerOf(HWND handle) const;
  // Queues a message sent from another thread on the window's owner, under
  // the table's lock, while the window is in the table and not being
  // destroyed; false (nothing queued) otherwise. A window leaves the table
  // before its owner answers the sends still queued for it, so no sender is
  // left waiting on a window that is gone.
  bool QueueSend(HWND handle, std::shared_ptr<CrossThreadSend> send) const;
  std::unique_ptr<Window> Remove(HWND handle);
  std::vector<HWND> AllWindows() const;

  // Classes.
  bool AddClass(std::shared_ptr<const WindowClass> windowClass);
  bool RemoveClass(const std::string& name);
  std::shared_ptr<const WindowClass> FindClass(const std::string& name) const;

  // Stacking of top-level windows, topmost first.
  std::vector<HWND> TopLevels() const;
  void StackTop(HWND handle);
  void StackBottom(HWND handle);
  void StackAfter(HWND handle, HWND after);
  void Unstack(HWND handle);
  void SyncPresenterStacking();

  display::Presenter& Presenter();
  bool HasPresenter() const { return presenter_ != nullptr; }
  // Tests and tools may replace the presenter before any window exists.
  void UsePresenter(std::unique_ptr<display::Presenter> presenter);

  // Raw input, in arrival order.
  void PushInput(const display::InputEvent& event);
  bool PopInput(display::InputEvent& out);
  bool HasInput() const;
  // Wakes every waiting user-interface thread.
  void WakeAll();

  // The input state the user-interface thread keeps while it reads input:
  // read and written on that thread only.
  POINT cursor{0, 0};
  bool buttons[4] = {false, false, false, false};  // by button number
  bool keys[256] = {};

 private:
  Desktop();
  bool IsTopmost(HWND handle) const;

  mutable std::mutex mutex_;
  std::map<HWND, std::unique_ptr<Window>> windows_;
  std::uintptr_t nextHandle_ = 0x10000;
  std::map<std::string, std::shared_ptr<const WindowClass>> classes_;
  std::vector<HWND> stack_;
  std::unique_ptr<display::Presenter> presenter_;
  std::deque<display::InputEvent> input_;
};

// Lower-cased copy, for class names.
std::string FoldCase(std::string_view text);
// Registers the built-in classes; called once by the desktop.
void RegisterBuiltInClasses(Desktop& desktop);

}  // namespace vexmira::ui
