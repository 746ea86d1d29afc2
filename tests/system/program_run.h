#pragma once
// Runs the real program as a user would, without a display: synthetic
// devices, scripted dialogs whose log the test reads, and a virtual camera
// that records what it receives. The program is ended with a signal.

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/camera_records.h"
#include "support/temp_dir.h"

class ProgramRun {
 public:
  // `devicesJson` is written as the synthetic devices file; `dialogScript`
  // holds the answers (the log line is added).
  ProgramRun(const std::string& devicesJson, const std::string& dialogScript = "",
             std::map<std::string, std::string> extraEnvironment = {});
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  ~ProgramRun();

  // Waits until `ready` holds, checking every few milliseconds; false after `timeout`.
  bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Sends `signal` and waits for the end; the exit status as waitpid gives it.
  int End(int signal = SIGTERM);
  bool Running() const { return pid_ > 0; }

  // Message boxes shown so far: their texts, in order.
  std::vector<std::string> MessageBoxTexts() const;
  // The caption of each message box, in order.
  std::vector<std::string> MessageBoxCaptions() const;
  // What the virtual camera has received so far.
  std::vector<std::uint8_t> CameraBytes() const;
  std::string CameraPath() const { return dir_.Path("camera.records"); }
  const TempDir& Dir() const { return dir_; }

 private:
  std::vector<std::vector<std::string>> LogFields() const;

  TempDir dir_;
  pid_t pid_ = -1;
};
