/*
 * Starts a dbus-daemon of the test's own from a configuration written into a scratch folder. It
 * reads the bus address the daemon prints and puts it into DBUS_SESSION_BUS_ADDRESS. When any step
 * fails, problem_ says why and address_ stays empty, which is what Running() reports.
 */
#include "shell/tray_support/private_session_bus.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace {

// @DIR@ is replaced with the scratch folder, so the bus socket lives there. The policy lets any
// client own any name and send to any destination.
constexpr const char* kConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@DIR@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
  std::string config = kConfig;
  config.replace(config.find("@DIR@"), 5, dir_.Path().string());
  const std::string configPath = dir_.Write("session.conf", config);
  int out[2];
  if (pipe(out) != 0) {
    problem_ = "no pipe";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output goes into the pipe, where --print-address=1 writes the address.
  // The read end is closed in the child.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string configArgument = "--config-file=" + configPath;
  std::vector<char*> argv = {const_cast<char*>("dbus-daemon"), configArgument.data(), const_cast<char*>("--nofork"),
                             const_cast<char*>("--print-address=1"), nullptr};
  const int spawned = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end is closed so the read loop sees end of file if the daemon exits.
  close(out[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(out[0]);
    problem_ = "dbus-daemon cannot be started (tools/install-deps.sh installs it)";
    return;
  }
  std::string line;
  char c = 0;
  pollfd fd{out[0], POLLIN, 0};
  while (poll(&fd, 1, 10000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  if (line.empty()) {
    problem_ = "dbus-daemon printed no address";
    return;
  }
  address_ = line;
  // The old value is saved only once an address is known. The destructor restores it only when
  // address_ is set, so a failed start leaves the environment alone.
  if (const char* before = getenv("DBUS_SESSION_BUS_ADDRESS")) {
    hadPrevious_ = true;
    previous_ = before;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // The wait is retried when a signal interrupts it, so the daemon is reaped before dir_ is
    // destroyed after this body.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (!address_.empty()) {
    if (hadPrevious_) setenv("DBUS_SESSION_BUS_ADDRESS", previous_.c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}
