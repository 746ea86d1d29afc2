/*
 * Keeps the process-wide registry of windows and window classes, the top-level stacking order, the
 * queue of raw input events and the presenter that shows top-level surfaces. All of these tables
 * sit behind one mutex_, and each method holds it only for its own lookup or edit. Methods that go
 * on to call the presenter or wake message queues first copy what they need and release the lock,
 * because those later steps call back into members that lock again. Input enters through
 * PushInput, which wakes every window's queue; PopInput hands events out first in, first out.
 */
#include "platform/ui/desktop.h"
#include "platform/ui/windows/thread_state.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/window_styles.h"

namespace vexmira::ui {

// Lower-cases byte by byte so class names compare without regard to case, e.g. "MyButton" and
// "MYBUTTON" both become "mybutton"; the cast to unsigned char keeps bytes above 127 from reaching
// tolower as negative values.
std::string FoldCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

Desktop& Desktop::Instance() {
  // The one desktop of the process, as the platform has exactly one.
  static Desktop desktop;
  return desktop;
}

// Built-in classes are registered while the singleton is being constructed, so they are already in
// classes_ when any caller first gets the desktop back from Instance.
Desktop::Desktop() { RegisterBuiltInClasses(*this); }

HWND Desktop::Add(std::unique_ptr<Window> window) {
  std::lock_guard lock(mutex_);
  // The counter only grows, by 4 per window, so while it grows a handle is not handed out twice,
  // and a stale handle finds nothing in windows_ instead of a newer window.
  nextHandle_ += 4;
  HWND handle = reinterpret_cast<HWND>(nextHandle_);
  window->handle = handle;
  windows_[handle] = std::move(window);
  return handle;
}

Window* Desktop::Find(HWND handle) const {
  if (handle == nullptr) return nullptr;
  std::lock_guard lock(mutex_);
  auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : it->second.get();
}

std::shared_ptr<MessageQueue> Desktop::QueueOf(HWND handle) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(handle);
  // A window being destroyed reports no queue, so nothing new is aimed at it.
  if (it == windows_.end() || it->second->destroying) return nullptr;
  return it->second->queue;
}

std::optional<Desktop::WindowOwner> Desktop::OwnerOf(HWND handle) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(handle);
  if (it == windows_.end()) return std::nullopt;
  // Unlike QueueOf, a window being destroyed is still found: its owning thread is reported with a
  // null queue.
  return WindowOwner{it->second->thread, it->second->destroying ? nullptr : it->second->queue};
}

bool Desktop::QueueSend(HWND handle, std::shared_ptr<CrossThreadSend> send) const {
  // Lookup and Send happen under one lock, so the window cannot be removed between the check and
  // the enqueue.
  std::lock_guard lock(mutex_);
  auto it = windows_.find(handle);
  if (it == windows_.end() || it->second->destroying || !it->second->queue) return false;
  it->second->queue->Send(std::move(send));
  return true;
}

std::unique_ptr<Window> Desktop::Remove(HWND handle) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(handle);
  if (it == windows_.end()) return nullptr;
  auto window = std::move(it->second);
  windows_.erase(it);
  // Dropping the handle from stack_ too keeps TopLevels from listing a window that no longer
  // exists.
  std::erase(stack_, handle);
  return window;
}

std::vector<HWND> Desktop::AllWindows() const {
  std::lock_guard lock(mutex_);
  std::vector<HWND> out;
  for (const auto& [handle, window] : windows_) out.push_back(handle);
  return out;
}

bool Desktop::AddClass(std::shared_ptr<const WindowClass> windowClass) {
  std::lock_guard lock(mutex_);
  // Keyed by the folded name, so a second registration differing only in case is refused and
  // returns false.
  return classes_.emplace(FoldCase(windowClass->name), std::move(windowClass)).second;
}

bool Desktop::RemoveClass(const std::string& name) {
  std::lock_guard lock(mutex_);
  return classes_.erase(FoldCase(name)) != 0;
}

std::shared_ptr<const WindowClass> Desktop::FindClass(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = classes_.find(FoldCase(name));
  return it == classes_.end() ? nullptr : it->second;
}

std::vector<HWND> Desktop::TopLevels() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so callers may walk it after the lock is released.
  return stack_;
}

bool Desktop::IsTopmost(HWND handle) const {
  // Reads windows_ without locking; its callers here already hold mutex_.
  auto it = windows_.find(handle);
  return it != windows_.end() && (it->second->exStyle & WS_EX_TOPMOST) != 0;
}

void Desktop::StackTop(HWND handle) {
  {
    std::lock_guard lock(mutex_);
    std::erase(stack_, handle);
    // Topmost windows stay above the others.
    auto pos = stack_.begin();
    // The front of stack_ is the top. A non-topmost window goes just below the run of topmost
    // windows: with [T1, T2, A, B] and T1, T2 topmost, raising B gives [T1, T2, B, A]; a topmost
    // window goes to the very front.
    if (!IsTopmost(handle)) {
      while (pos != stack_.end() && IsTopmost(*pos)) ++pos;
    }
    stack_.insert(pos, handle);
  }
  SyncPresenterStacking();
}

void Desktop::StackBottom(HWND handle) {
  {
    std::lock_guard lock(mutex_);
    std::erase(stack_, handle);
    stack_.push_back(handle);
  }
  SyncPresenterStacking();
}

void Desktop::StackAfter(HWND handle, HWND after) {
  {
    std::lock_guard lock(mutex_);
    std::erase(stack_, handle);
    auto it = std::find(stack_.begin(), stack_.end(), after);
    // An `after` that is not in the stack puts the window at the bottom.
    stack_.insert(it == stack_.end() ? stack_.end() : it + 1, handle);
  }
  SyncPresenterStacking();
}

void Desktop::Unstack(HWND handle) {
  std::lock_guard lock(mutex_);
  std::erase(stack_, handle);
}

void Desktop::SyncPresenterStacking() {
  // Runs after the callers' lock is released, since TopLevels and Find lock mutex_ themselves. It
  // does nothing before a presenter exists and skips windows without a surface, so `order` lists
  // surfaces top first.
  if (!presenter_) return;
  std::vector<display::SurfaceId> order;
  for (HWND h : TopLevels()) {
    Window* w = Find(h);
    if (w != nullptr && w->store && w->store->presenterSurface != 0) order.push_back(w->store->presenterSurface);
  }
  presenter_->Restack(order);
}

display::Presenter& Desktop::Presenter() {
  // Created on first use from the environment; UsePresenter can install one earlier or replace it.
  if (!presenter_) presenter_ = display::CreatePresenterFromEnvironment();
  return *presenter_;
}

void Desktop::UsePresenter(std::unique_ptr<display::Presenter> presenter) { presenter_ = std::move(presenter); }

void Desktop::PushInput(const display::InputEvent& event) {
  {
    std::lock_guard lock(mutex_);
    input_.push_back(event);
  }
  WakeAll();
}

bool Desktop::PopInput(display::InputEvent& out) {
  std::lock_guard lock(mutex_);
  if (input_.empty()) return false;
  out = input_.front();
  input_.pop_front();
  return true;
}

bool Desktop::HasInput() const {
  std::lock_guard lock(mutex_);
  return !input_.empty();
}

// Many windows share their thread's queue; sorting the pointers and dropping adjacent duplicates
// wakes each queue once, after the lock is released.
void Desktop::WakeAll() {
  std::vector<std::shared_ptr<MessageQueue>> queues;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [handle, window] : windows_)
      if (window->queue) queues.push_back(window->queue);
  }
  std::sort(queues.begin(), queues.end());
  queues.erase(std::unique(queues.begin(), queues.end()), queues.end());
  for (auto& q : queues) q->Wake();
}

ThreadState& CurrentThread() {
  // Each thread gets its own state, with a fresh queue, the first time it calls this.
  thread_local ThreadState state;
  return state;
}

}  // namespace vexmira::ui
