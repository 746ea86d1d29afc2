#pragma once
// A session bus of the test's own: a dbus-daemon listening on a socket in a
// scratch directory, ended with the object or with the process that made it.
// Nothing of the desktop's bus is used.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/temp_dir.h"

class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    const std::string socket = dir_.Path("bus");
    const std::string config = dir_.Write("session.conf", R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" + socket + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      // The daemon goes with the process that started it, also when that
      // one is killed (a probe ended by its test script runs no destructor).
      if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) _exit(125);
      // The daemon's notes (such as a file limit it may not raise) are not the test's.
      if (!freopen("/dev/null", "w", stderr)) _exit(126);
      const std::string option = "--config-file=" + config;
      ::execlp("dbus-daemon", "dbus-daemon", option.c_str(), "--nofork", "--nopidfile", static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    struct stat info {};
    while (std::chrono::steady_clock::now() < deadline) {
      if (::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
        address_ = "unix:path=" + socket;
        break;
      }
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
  ~PrivateSessionBus() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Empty when the daemon did not come up.
  const std::string& Address() const { return address_; }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string address_;
};
