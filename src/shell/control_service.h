#pragma once
// The control service: other programs steer the main window through the
// session bus (see control_protocol.h for what they can call).
//
// The bus is served on a thread of the service's own. A request that
// passes its checks is handed to the window's thread: the service posts
// WM_CONTROL_REQUEST to the window and waits; the window's handler calls
// ServePending, which carries the request out there (as the window message
// it stands for) and answers. Only then does the caller get its answer, so
// requests reach the window one at a time, in order.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/bus/bus_server.h"
#include "platform/ui/ui_handles.h"
#include "shell/control_protocol.h"
#include "shell/control_request.h"

// Posted to the main window when a request waits for it.
inline constexpr UINT WM_CONTROL_REQUEST = WM_APP + 64;

// The window's side of the service. Both calls are made on the window's thread.
class ControlWindow {
 public:
  virtual ~ControlWindow() = default;
  // Sends the request's message to the window and says what came of it.
  virtual ControlOutcome Carry(const ControlRequest& request) = 0;
  virtual ControlStatus Status() = 0;
};

class ControlService;

struct ControlServiceStart {
  std::unique_ptr<ControlService> service;  // null when the service could not start
  std::string problem;                       // why, for a note
};

class ControlService {
 public:
  // On the window's thread. Connects to the session bus at `busAddress`,
  // takes the service's name and starts serving; requests are posted to
  // `window` and carried out by `steering`.
  static ControlServiceStart Start(HWND window, std::unique_ptr<ControlWindow> steering, const std::string& busAddress);

  ControlService(const ControlService&) = delete;
  ControlService& operator=(const ControlService&) = delete;
  ~ControlService();

  // On the window's thread, for WM_CONTROL_REQUEST: carries out the waiting
  // request, if any.
  void ServePending();

  // On the window's thread (also from inside a request it is carrying out):
  // a waiting caller is told the program is closing, the service thread
  // ends and the name is given up. Idempotent.
  void Stop();

 private:
  // One call handed to the window's thread.
  struct Job {
    control_bus::ControlCall call;
    vexmira::bus::BusReply reply;
    bool done = false;
  };

  ControlService(HWND window, std::unique_ptr<ControlWindow> steering);
  // On the service thread.
  vexmira::bus::BusReply Serve(const vexmira::bus::BusCall& call);
  vexmira::bus::BusReply HandToWindow(const control_bus::ControlCall& call);

  const HWND window_;
  const std::unique_ptr<ControlWindow> steering_;  // used on the window's thread only
  std::unique_ptr<vexmira::bus::BusServer> server_;

  std::mutex mutex_;
  std::condition_variable answered_;
  std::shared_ptr<Job> pending_;  // guarded by mutex_: handed over, not yet taken by the window
  bool stopping_ = false;         // guarded by mutex_
};
