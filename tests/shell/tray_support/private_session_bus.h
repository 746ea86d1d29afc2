#pragma once
// A D-Bus session bus of the test's own: a dbus-daemon with a configuration
// written into a scratch folder, listening on a socket there. Its address
// goes into DBUS_SESSION_BUS_ADDRESS while it runs.

#include <sys/types.h>

#include <string>

#include "support/temp_dir.h"

class PrivateSessionBus {
 public:
  PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
  // Stops the daemon and restores the previous address.
  ~PrivateSessionBus();

  bool Running() const { return !address_.empty(); }
  const std::string& Address() const { return address_; }
  // Why it did not start.
  const std::string& Problem() const { return problem_; }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  std::string address_;
  std::string problem_;
  std::string previous_;
  bool hadPrevious_ = false;
};
